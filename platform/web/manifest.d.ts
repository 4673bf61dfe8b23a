// manifest.json as make-manifest writes it; files are [path, bytes].
export interface Manifest {
  version: string;
  program: Array<[string, number]>;
  order: string[];
  languages: Record<string, string[]>;
  // From protocol.json: mv_pointer's codes, the groups of the first frame, and the scenes by id ({model} in a
  // group's name is the girl the scene dresses).
  pointer: {down: number; move: number; up: number; cancel: number};
  boot: string[];
  first: string;
  // needs: held for before the scene takes touches; then: fetched next, not held for.
  scenes: Record<string, {name: string; needs: string[]; then: string[]}>;
  groups: Record<string, Array<[string, number]>>;
}

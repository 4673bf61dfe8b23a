// manifest.json as make-manifest writes it; files are [path, bytes].
export interface Manifest {
  version: string;
  program: Array<[string, number]>;
  order: string[];
  languages: Record<string, string[]>;
  scenes: Record<string, string[]>;
  groups: Record<string, Array<[string, number]>>;
}

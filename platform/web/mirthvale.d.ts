// The program emscripten builds from WebMain.cpp (mirthvale.js), as the page uses it.

export interface MirthvaleModule {
  FS: typeof FS;
  ccall: typeof ccall;
  // What library.js calls back: present, sceneChanged, audio, openUrl, photoSaved and storage.
  page: unknown;
  _mv_frame(dt: number): void;
  _mv_resize(outputWidth: number, outputHeight: number): void;
  _mv_pointer(kind: number, id: number, x: number, y: number): void;
  _mv_back(): void;
  _mv_visible(visible: number): void;
}

export interface MirthvaleOptions {
  // The program, fetched by the page.
  wasmBinary: ArrayBuffer;
  locateFile(name: string): string;
  print(text: string): void;
  printErr(text: string): void;
}

export default function createMirthvale(options: MirthvaleOptions): Promise<MirthvaleModule>;

// The loading bar over everything the child waits for: the program while it downloads and the file groups
// awaited. It shows while anything awaited is missing, and never moves backwards: more awaited while it
// shows slows it down instead.

/** @import {MirthvaleLoader} from './loader.js' */

export class Progress {
  /**
   * @param {HTMLElement} bar
   * @param {HTMLElement} fill
   */
  constructor(bar, fill) {
    this.bar = bar;
    this.fill = fill;
    /** @type {MirthvaleLoader | null} */
    this.loader = null;
    /** @type {Set<string>} */
    this.groups = new Set();
    this.program = {done: 0, total: 0};
    this.shown = 0;
    this.ticking = false;
    this.stopped = false;
  }

  /** @param {number} bytes the program's size */
  awaitProgram(bytes) {
    this.program.total += bytes;
    this.update();
  }

  /** @param {number} bytes more of the program in */
  programBytes(bytes) {
    this.program.done = Math.min(this.program.total, this.program.done + bytes);
  }

  /** @param {string[]} groups */
  awaitGroups(groups) {
    const loader = this.loader;
    for (const group of groups) if (loader && !loader.isLoaded(group)) this.groups.add(group);
    this.update();
  }

  stop() {
    this.stopped = true;
    this.bar.hidden = true;
  }

  pending() {
    const loader = this.loader;
    return this.program.done < this.program.total || (!!loader && [...this.groups].some((g) => !loader.isLoaded(g)));
  }

  fraction() {
    let done = this.program.done;
    let total = this.program.total;
    const loader = this.loader;
    if (loader) {
      for (const group of this.groups) {
        done += loader.bytesInOf(group);
        total += loader.bytesOf([group]);
      }
    }
    return total > 0 ? done / total : 1;
  }

  // Shows the bar, or hides it and starts afresh once nothing awaited is missing; true while it shows.
  update() {
    if (this.stopped || !this.pending()) {
      this.bar.hidden = true;
      this.groups.clear();
      this.program = {done: 0, total: 0};
      this.shown = 0;
      return false;
    }
    this.shown = Math.max(this.shown, Math.min(1, this.fraction()));
    this.bar.hidden = false;
    this.fill.style.width = `${Math.round(this.shown * 100)}%`;
    if (!this.ticking) {
      this.ticking = true;
      const tick = () => {
        if (this.update()) requestAnimationFrame(tick);
        else this.ticking = false;
      };
      requestAnimationFrame(tick);
    }
    return true;
  }
}

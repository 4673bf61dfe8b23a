// The browser's Back as the game's Back. The page keeps entries of its own in the tab's history above the
// one it was opened on, so that even a burst of Backs (two in one instant) stays on the page: each Back taken
// is handed to the game, and the entries are put back at once. Leaving goes below them all in one step.

// Entries above the page's own; a burst of more Backs than this within one turn of the page would leave.
const kEntries = 8;

/** @param {unknown} state */
function depthOf(state) {
  const depth = state && typeof state === 'object' && 'mirthvale' in state ? state.mirthvale : null;
  return typeof depth === 'number' && Number.isInteger(depth) && depth >= 0 && depth <= kEntries ? depth : null;
}

export class BackGuard {
  /** @param {() => void} onBack */
  constructor(onBack) {
    this.onBack = onBack;
    // A reload keeps the entry it was on, and the ones below it are the page's already.
    const kept = depthOf(history.state);
    if (kept === null) history.replaceState({mirthvale: 0}, '');
    this.depth = kept ?? 0;
    this.fill();
    window.addEventListener('popstate', (event) => this.popped(event.state));
  }

  fill() {
    for (let depth = this.depth + 1; depth <= kEntries; ++depth) history.pushState({mirthvale: depth}, '');
    this.depth = kEntries;
  }

  /** @param {unknown} state */
  popped(state) {
    const depth = depthOf(state) ?? 0;
    const backs = Math.max(0, this.depth - depth);
    this.depth = depth;
    this.fill();
    for (let i = 0; i < backs; ++i) this.onBack();
  }

  // Back to the page before the game; where the game is the tab's first page there is none, and it stays.
  leave() {
    history.go(-(this.depth + 1));
  }
}

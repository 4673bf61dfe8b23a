// The page's face to tests and to the parent's buttons (page.js).
interface Window {
  mirthvale: import('./page.js').PageFace;
}

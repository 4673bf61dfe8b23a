// The lint of the browser page's JavaScript and of its tests (npm run check, the js_check test).
import js from '@eslint/js';
import globals from 'globals';

export default [
  {ignores: ['build/**', 'node_modules/**']},
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', {caughtErrors: 'none'}],
      'eqeqeq': 'error',
      'no-var': 'error',
      'prefer-const': 'error',
    },
  },
  {
    files: ['platform/web/*.js'],
    languageOptions: {sourceType: 'module', globals: globals.browser},
  },
  {
    files: ['platform/web/sw.js'],
    languageOptions: {sourceType: 'script', globals: globals.serviceworker},
  },
  // An emscripten library: its functions run inside the program, beside emscripten's own.
  {
    files: ['platform/web/library.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {mergeInto: 'readonly', LibraryManager: 'readonly', Module: 'readonly', HEAPU8: 'readonly',
                UTF8ToString: 'readonly'},
    },
  },
  // Node's tests, with functions that run in the page.
  {
    files: ['tests/platform/web/*.js', 'bench/web/*.js'],
    languageOptions: {sourceType: 'commonjs', globals: {...globals.node, ...globals.browser}},
  },
];

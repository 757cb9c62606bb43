// Page script of the shell-link component: outside links with target _blank
// open with the system's handler (a command the page is not granted).
(function () {
  'use strict';
  const shell = window.__VANTREL_SHELL__;
  if (!shell) return;
  function onClick(event) {
    const anchor = event.target && event.target.closest ? event.target.closest('a') : null;
    if (!anchor) return;
    const href = anchor.href;
    if (!href || anchor.target !== '_blank') return;
    if (!/^(https?:\/\/|mailto:|tel:)/.test(href)) return;
    event.preventDefault();
    shell.invoke('plugin:shell|open', { path: href });
  }
  function attach() {
    document.body.addEventListener('click', onClick);
  }
  if (document.readyState === 'interactive' || document.readyState === 'complete') attach();
  else document.addEventListener('DOMContentLoaded', attach);
})();

// Page script of the dialog component. Its commands are not granted to the
// page, so what it asks for is refused by the shell.
(function () {
  'use strict';
  const shell = window.__VANTREL_SHELL__;
  if (!shell) return;
  window.alert = function (message) {
    shell.invoke('plugin:dialog|message', { message: String(message) });
  };
  window.confirm = function (message) {
    return shell.invoke('plugin:dialog|confirm', { message: String(message) });
  };
})();

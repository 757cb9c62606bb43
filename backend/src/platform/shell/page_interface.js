// The shell's page interface, injected before any page script runs.
// invoke(cmd, args) -> Promise; callbacks by id for events. Calls made before
// the channel to the back end is ready are queued and sent once it is.
(function () {
  'use strict';
  if (window.__VANTREL_SHELL__) return;

  const pendingCalls = new Map();
  const callbacks = new Map();
  const queued = [];
  let nextCallId = 1;
  let nextCallbackId = 1;
  let backend = null;

  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 1) text += String.fromCharCode(bytes[i]);
    return btoa(text);
  }

  function send(call) {
    backend.invoke(call.cmd, call.kind, call.body, call.id);
  }

  function invoke(cmd, args) {
    const payload = args === undefined ? {} : args;
    return new Promise(function (resolve, reject) {
      const call = { cmd: String(cmd), id: nextCallId++, kind: 'json', body: '' };
      if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload)) {
        const view = payload instanceof ArrayBuffer ? new Uint8Array(payload)
          : new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
        call.kind = 'bytes';
        call.body = toBase64(view);
      } else {
        try {
          call.body = JSON.stringify(payload);
        } catch (error) {
          reject(String(error));
          return;
        }
      }
      pendingCalls.set(call.id, { resolve: resolve, reject: reject });
      if (backend) send(call); else queued.push(call);
    });
  }

  function transformCallback(fn) {
    const id = nextCallbackId++;
    callbacks.set(id, fn);
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  Object.defineProperty(window, '__VANTREL_SHELL__', {
    value: Object.freeze({ invoke: invoke, transformCallback: transformCallback, unregisterCallback: unregisterCallback }),
    writable: false,
    configurable: false,
  });

  function connect() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      backend = channel.objects.shell;
      backend.answered.connect(function (id, ok, json) {
        const call = pendingCalls.get(id);
        if (!call) return;
        pendingCalls.delete(id);
        const value = JSON.parse(json);
        if (ok) call.resolve(value); else call.reject(value);
      });
      backend.emitted.connect(function (handlerId, json) {
        const handler = callbacks.get(handlerId);
        if (handler) handler(JSON.parse(json));
      });
      queued.splice(0).forEach(send);
    });
  }
  connect();
})();

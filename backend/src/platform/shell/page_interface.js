// The shell's page interface, injected before any page script runs.
// invoke(cmd, args) -> Promise; callbacks by id for events. Calls made before
// the channel to the back end is ready are queued and sent once it is.
// A large answer does not cross the channel: the channel brings a one-time
// token, the bytes are read from the application's own scheme, and an array
// answer is parsed a piece at a time so the page keeps painting.
(function () {
  'use strict';
  if (window.__VANTREL_SHELL__) return;

  const ANSWER_URL = 'app://localhost/__answer/';
  const UNREADABLE = 'The answer of the back end could not be read.';
  // Parsing stops for the page's other work once a slice has run this long.
  const SLICE_MS = 8;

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

  // The bytes held under the token, as a Uint8Array.
  function readAnswer(token) {
    return new Promise(function (resolve, reject) {
      const request = new window.XMLHttpRequest();
      request.open('GET', ANSWER_URL + token);
      request.responseType = 'arraybuffer';
      request.onload = function () {
        if (request.status === 200 && request.response) resolve(new Uint8Array(request.response));
        else reject(UNREADABLE);
      };
      request.onerror = function () { reject(UNREADABLE); };
      request.send();
    });
  }

  // Lets the page paint and handle input before the next slice of work.
  const nextTurn = (function () {
    const waiting = [];
    const channel = new MessageChannel();
    channel.port1.onmessage = function () { waiting.shift()(); };
    return function (fn) {
      waiting.push(fn);
      channel.port2.postMessage(null);
    };
  })();

  // pieces: flat [start, end, ...] byte ranges of whole array elements.
  function parsePieces(bytes, pieces) {
    const decoder = new TextDecoder();
    const elements = [];
    let next = 0;
    return new Promise(function (resolve, reject) {
      function slice() {
        const until = performance.now() + SLICE_MS;
        try {
          while (next < pieces.length) {
            const text = decoder.decode(bytes.subarray(pieces[next], pieces[next + 1]));
            const part = JSON.parse('[' + text + ']');
            for (let i = 0; i < part.length; i += 1) elements.push(part[i]);
            next += 2;
            if (performance.now() >= until) break;
          }
        } catch (error) {
          reject(String(error));
          return;
        }
        if (next < pieces.length) nextTurn(slice); else resolve(elements);
      }
      nextTurn(slice);
    });
  }

  function parseAnswer(bytes, pieces) {
    if (pieces.length > 0) return parsePieces(bytes, pieces);
    return new Promise(function (resolve) { resolve(JSON.parse(new TextDecoder().decode(bytes))); });
  }

  function answerByToken(id, ok, token, piecesJson) {
    const call = pendingCalls.get(id);
    if (!call) return;
    pendingCalls.delete(id);
    readAnswer(token)
      .then(function (bytes) { return parseAnswer(bytes, piecesJson ? JSON.parse(piecesJson) : []); })
      .then(function (value) {
        if (ok) call.resolve(value); else call.reject(value);
      }, function (reason) { call.reject(String(reason)); });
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
      backend.answered_by_token.connect(answerByToken);
      backend.emitted.connect(function (handlerId, json) {
        const handler = callbacks.get(handlerId);
        if (handler) handler(JSON.parse(json));
      });
      queued.splice(0).forEach(send);
    });
  }
  connect();
})();

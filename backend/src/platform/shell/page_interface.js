// The shell's page interface, injected before any page script runs.
// invoke(cmd, args) -> Promise; callbacks by id for events. Calls made before
// the channel to the back end is ready are queued and sent once it is.
// A large answer does not cross the channel: the channel brings one-time
// tokens, the answer's parts are read from the application's own scheme, and
// an array answer is parsed a piece at a time so the page keeps painting.
(function () {
  'use strict';
  if (window.__VANTREL_SHELL__) return;

  const ANSWER_URL = 'app://localhost/__answer/';
  const UNREADABLE = 'The answer of the back end could not be read.';
  // Parsing stops for the page's other work once a slice has run this long.
  const SLICE_MS = 8;
  const PARTS_IN_FLIGHT = 4;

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

  // The text of one part of an answer.
  function readPart(token) {
    return new Promise(function (resolve, reject) {
      const request = new window.XMLHttpRequest();
      request.open('GET', ANSWER_URL + token);
      request.onload = function () {
        if (request.status === 200) resolve(request.responseText);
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
    return function () {
      return new Promise(function (resolve) {
        waiting.push(resolve);
        channel.port2.postMessage(null);
      });
    };
  })();

  // Appends the elements of the part's pieces (flat [start, end, ...] ranges
  // of whole array elements) to `elements`, a slice at a time.
  async function parsePieces(text, pieces, elements) {
    // Offsets that do not fit the text: the part is still whole elements.
    if (pieces[pieces.length - 1] !== text.length) pieces = [0, text.length];
    let sliceEnd = 0;
    for (let next = 0; next < pieces.length; next += 2) {
      if (performance.now() >= sliceEnd) {
        await nextTurn();
        sliceEnd = performance.now() + SLICE_MS;
      }
      const part = JSON.parse('[' + text.slice(pieces[next], pieces[next + 1]) + ']');
      for (let i = 0; i < part.length; i += 1) elements.push(part[i]);
    }
  }

  // parts: [[token, pieces], ...]; a single part without pieces is one JSON text.
  async function readParts(parts) {
    if (parts.length === 1 && parts[0][1].length === 0) return JSON.parse(await readPart(parts[0][0]));
    const elements = [];
    // Parts travel while earlier ones are parsed; each comes through a small
    // pipe that only drains between slices, so several are kept in flight.
    const reading = [];
    const startReading = function (k) {
      if (k >= parts.length) return;
      reading[k] = readPart(parts[k][0]);
      reading[k].catch(function () { /* seen when awaited */ });
    };
    for (let k = 0; k < PARTS_IN_FLIGHT; k += 1) startReading(k);
    for (let k = 0; k < parts.length; k += 1) {
      const text = await reading[k];
      reading[k] = null;
      startReading(k + PARTS_IN_FLIGHT);
      await parsePieces(text, parts[k][1], elements);
    }
    return elements;
  }

  function answerInParts(id, ok, partsJson) {
    const call = pendingCalls.get(id);
    if (!call) return;
    pendingCalls.delete(id);
    new Promise(function (resolve) { resolve(readParts(JSON.parse(partsJson))); })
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
      backend.answered_in_parts.connect(answerInParts);
      backend.emitted.connect(function (handlerId, json) {
        const handler = callbacks.get(handlerId);
        if (handler) handler(JSON.parse(json));
      });
      queued.splice(0).forEach(send);
    });
  }
  connect();
})();

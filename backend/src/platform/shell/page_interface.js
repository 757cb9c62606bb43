// The shell's page interface, injected before any page script runs.
// invoke(cmd, args) -> Promise; callbacks by id for events. Calls made before
// the channel to the back end is ready are queued and sent once it is.
// A large answer does not cross the channel: the channel brings one-time
// tokens, the answer's parts are read as text from the application's own
// scheme (by Workers), and an array answer is parsed a part at a time
// between frames so the page keeps painting.
(function () {
  'use strict';
  if (window.__VANTREL_SHELL__) return;

  const ANSWER_URL = 'app://localhost/__answer/';
  const UNREADABLE = 'The answer of the back end could not be read.';
  // Parts asked for and not yet parsed; the page's intake is about the same
  // with one or eight, a few keep the pipe full while one is parsed.
  const PARTS_AHEAD = 4;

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

  // Runs in a Worker: reads parts as text there, so the page's thread only
  // parses ready texts (the engine decodes the ASCII answer a piece at a time
  // as it arrives, into one-byte strings). Messages in: { reading, tokens,
  // indices } to start (indices: each token's part in the answer), { reading }
  // when the page is done with one of its parts, { reading, done } at the end.
  // Out: { reading, index, text } or { reading, failed }.
  function partReader(answerUrl, ahead) {
    const readings = new Map();
    function readNext(reading) {
      const state = readings.get(reading);
      if (!state || state.next >= state.tokens.length) return;
      const token = state.tokens[state.next];
      const index = state.indices[state.next];
      state.next += 1;
      // The scheme serves XMLHttpRequest, not fetch.
      const request = new XMLHttpRequest();
      request.open('GET', answerUrl + token);
      request.responseType = 'text';
      request.onload = function () {
        if (request.status !== 200) return failed();
        if (!readings.has(reading)) return;
        self.postMessage({ reading: reading, index: index, text: request.responseText });
      };
      const failed = function () {
        if (!readings.delete(reading)) return;
        self.postMessage({ reading: reading, failed: true });
      };
      request.onerror = failed;
      request.send();
    }
    self.onmessage = function (event) {
      const message = event.data;
      if (message.tokens) {
        readings.set(message.reading, { tokens: message.tokens, indices: message.indices, next: 0 });
        for (let k = 0; k < ahead; k += 1) readNext(message.reading);
      } else if (message.done) {
        readings.delete(message.reading);
      } else {
        readNext(message.reading);
      }
    };
  }

  // The Workers that read parts, made on the first large answer; none when
  // the page cannot have them (its reads then run on the page's thread).
  // A Worker's thread flattens and copies each text it posts, which is
  // slower than the transport; four keep ahead of the page.
  const READERS = 4;
  let readers;
  let nextReading = 1;
  const readings = new Map();  // reading -> message handler
  function partWorkers() {
    if (readers !== undefined) return readers;
    readers = [];
    try {
      const source = '(' + partReader.toString() + ')(' + JSON.stringify(ANSWER_URL) + ','
        + Math.ceil(PARTS_AHEAD / READERS) + ');';
      const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      for (let k = 0; k < READERS; k += 1) {
        const worker = new Worker(url);
        worker.onmessage = function (event) {
          // The text is copied into the page's heap here, when the message's data is first read.
          const began = performance.now();
          const message = event.data;
          const handler = readings.get(message.reading);
          if (handler) handler(message, performance.now() - began);
        };
        worker.onerror = function () {
          // What was asked of it cannot be asked again; later answers go the page's way.
          readers = [];
          readings.forEach(function (handler, reading) { handler({ reading: reading, failed: true }); });
        };
        readers.push(worker);
      }
    } catch (error) {
      readers = [];
    }
    return readers;
  }

  // The text of one part, read on the page's thread.
  function readPartHere(token) {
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

  // Starts reading the parts; onText(index, text) in any order, onFailed()
  // once. Answers parsed(index) to call when a part's text is no longer held.
  function readTexts(tokens, onText, onFailed) {
    const workers = partWorkers();
    if (workers.length > 0) {
      // Part k goes to Worker k % n, each reading its own parts in order.
      const reading = nextReading++;
      const timing = { receiveMs: 0 };
      const count = Math.min(workers.length, tokens.length);
      const end = function () {
        readings.delete(reading);
        for (let w = 0; w < count; w += 1) workers[w].postMessage({ reading: reading, done: true });
      };
      readings.set(reading, function (message, receiveMs) {
        if (message.failed) {
          end();
          onFailed();
        } else {
          timing.receiveMs += receiveMs;
          onText(message.index, message.text);
        }
      });
      for (let w = 0; w < count; w += 1) {
        const indices = [];
        for (let k = w; k < tokens.length; k += count) indices.push(k);
        const own = indices.map(function (k) { return tokens[k]; });
        workers[w].postMessage({ reading: reading, tokens: own, indices: indices });
      }
      return {
        reader: count + ' worker' + (count > 1 ? 's' : ''),
        timing: timing,
        parsed: function (index) {
          if (index < tokens.length - 1) workers[index % count].postMessage({ reading: reading });
          else end();
        },
      };
    }
    let next = 0;
    const readNext = function () {
      if (next >= tokens.length) return;
      const index = next++;
      readPartHere(tokens[index]).then(function (text) { onText(index, text); }, onFailed);
    };
    for (let k = 0; k < PARTS_AHEAD; k += 1) readNext();
    return { reader: 'page', timing: {}, parsed: readNext };
  }

  // Frames painted while an answer is parsed: a part is parsed only once a
  // frame has come since the last one, right after it was painted. A hidden
  // page paints no frames and waits for none.
  function frameGate() {
    let frames = 0;
    let parsedAt = -1;
    let running = true;
    let waiting = null;
    const release = function () {
      if (!waiting) return;
      const resolve = waiting;
      waiting = null;
      parsedAt = frames;
      nextTurn().then(resolve);
    };
    const onFrame = function () {
      frames += 1;
      release();
      if (running) requestAnimationFrame(onFrame);
    };
    requestAnimationFrame(onFrame);
    document.addEventListener('visibilitychange', release);
    return {
      turn: function () {
        if (frames > parsedAt || document.visibilityState === 'hidden') {
          parsedAt = frames;
          return Promise.resolve();
        }
        return new Promise(function (resolve) { waiting = resolve; });
      },
      stop: function () {
        running = false;
        document.removeEventListener('visibilitychange', release);
      },
    };
  }

  // parts: [[token, elements], ...]: elements is 1 for a run of whole array
  // elements, served in brackets (the answer is their concatenation), and 0
  // for one JSON text.
  async function readParts(parts) {
    const arrays = parts[0][1] === 1;
    const texts = new Array(parts.length);
    let failed = false;
    let wake = null;
    const source = readTexts(parts.map(function (part) { return part[0]; }), function (index, text) {
      texts[index] = text;
      if (wake) wake();
    }, function () {
      failed = true;
      if (wake) wake();
    });
    const arrived = function (k) {
      return new Promise(function (resolve) {
        wake = function () {
          if (texts[k] === undefined && !failed) return;
          wake = null;
          resolve();
        };
        wake();
      });
    };
    if (!arrays) {
      await arrived(0);
      if (failed) throw UNREADABLE;
      source.parsed(0);
      return JSON.parse(texts[0]);
    }
    // Where the page's thread waits: for a part to arrive, or for a frame before it parses one.
    const timing = { parts: parts.length, parseMs: 0, longestParseMs: 0, reader: source.reader, partWaitMs: 0, frameWaitMs: 0 };
    const elements = [];
    const gate = frameGate();
    try {
      for (let k = 0; k < parts.length; k += 1) {
        const waited = performance.now();
        await arrived(k);
        const arrivedAt = performance.now();
        timing.partWaitMs += arrivedAt - waited;
        if (failed) throw UNREADABLE;
        if (k === parts.length - 1) performance.mark('vantrel:answer-received');
        await gate.turn();
        const began = performance.now();
        timing.frameWaitMs += began - arrivedAt;
        const part = JSON.parse(texts[k]);
        texts[k] = null;
        source.parsed(k);
        for (let i = 0; i < part.length; i += 1) elements.push(part[i]);
        const took = performance.now() - began;
        timing.parseMs += took;
        timing.longestParseMs = Math.max(timing.longestParseMs, took);
      }
    } finally {
      gate.stop();
    }
    timing.receiveMs = source.timing.receiveMs;
    performance.mark('vantrel:answer-parsed', { detail: timing });
    return elements;
  }

  function answerInParts(id, ok, partsJson) {
    const call = pendingCalls.get(id);
    if (!call) return;
    pendingCalls.delete(id);
    performance.mark('vantrel:answer-parts');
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

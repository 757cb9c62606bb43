// The shell's page interface, injected before any page script runs.
// invoke(cmd, args) -> Promise; callbacks by id for events. Calls made before
// the channel to the back end is ready are queued and sent once it is.
// A large answer does not cross the channel: the channel brings one-time
// tokens, the answer's parts are read as text from the application's own
// scheme (by Workers), and an array answer is parsed a part at a time
// between frames so the page keeps painting. The case list's parts come in
// runs while the back end still writes the rest, so the page starts early.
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

  // The waiting call of an answer, which only its first answer finds.
  function takeCall(id) {
    const call = pendingCalls.get(id);
    pendingCalls.delete(id);
    return call;
  }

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
  // indices } as an answer's tokens come in (indices: each token's part in the
  // answer), { reading } when the page is done with one of its parts, and
  // { reading, done } at the end. Out: { reading, index, text } or
  // { reading, failed }. A Worker reads at most `ahead` parts the page has not
  // yet parsed.
  function partReader(answerUrl, ahead) {
    const readings = new Map();
    function read(reading, token, index) {
      // The scheme serves XMLHttpRequest, not fetch.
      const request = new XMLHttpRequest();
      request.open('GET', answerUrl + token);
      request.responseType = 'text';
      const failed = function () {
        if (!readings.delete(reading)) return;
        self.postMessage({ reading: reading, failed: true });
      };
      request.onload = function () {
        if (request.status !== 200) return failed();
        if (readings.has(reading)) self.postMessage({ reading: reading, index: index, text: request.responseText });
        // A done request holds its text in many small pieces until the collector finalizes
        // it. Left to that, the Workers' collectors freed a large answer's pieces all at once
        // half a minute after the load, holding up the page's frames for hundreds of
        // milliseconds; let go of here, they are freed while the load runs.
        request.abort();
      };
      request.onerror = failed;
      request.send();
    }
    function readOn(reading) {
      const state = readings.get(reading);
      while (state && state.credit > 0 && state.next < state.tokens.length) {
        const at = state.next++;
        state.credit -= 1;
        read(reading, state.tokens[at], state.indices[at]);
      }
    }
    self.onmessage = function (event) {
      const message = event.data;
      if (message.done) {
        readings.delete(message.reading);
        return;
      }
      let state = readings.get(message.reading);
      if (message.tokens) {
        if (!state) {
          state = { tokens: [], indices: [], next: 0, credit: ahead };
          readings.set(message.reading, state);
        }
        state.tokens.push.apply(state.tokens, message.tokens);
        state.indices.push.apply(state.indices, message.indices);
      } else if (state) {
        state.credit += 1;
      }
      readOn(message.reading);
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
        request.abort();  // as in the Workers
      };
      request.onerror = function () { reject(UNREADABLE); };
      request.send();
    });
  }

  // Reads parts as their tokens are added; onText(index, text) in any order
  // (index: the part's place in the answer), onFailed() at least once.
  // parsed(index) says the page no longer holds that part's text, so another
  // may be read; done() ends the reading.
  function readTexts(onText, onFailed) {
    const workers = partWorkers();
    let added = 0;
    if (workers.length > 0) {
      // Part k goes to Worker k % n, each reading its own parts in order.
      const reading = nextReading++;
      const timing = { receiveMs: 0 };
      const asked = new Set();
      const done = function () {
        if (!readings.delete(reading)) return;
        asked.forEach(function (w) { workers[w].postMessage({ reading: reading, done: true }); });
      };
      readings.set(reading, function (message, receiveMs) {
        if (message.failed) {
          done();
          onFailed();
        } else {
          timing.receiveMs += receiveMs;
          onText(message.index, message.text);
        }
      });
      return {
        reader: workers.length + ' worker' + (workers.length > 1 ? 's' : ''),
        timing: timing,
        add: function (tokens) {
          const own = workers.map(function () { return { tokens: [], indices: [] }; });
          tokens.forEach(function (token) {
            const index = added++;
            own[index % workers.length].tokens.push(token);
            own[index % workers.length].indices.push(index);
          });
          own.forEach(function (mine, w) {
            if (mine.tokens.length === 0 || !readings.has(reading)) return;
            asked.add(w);
            workers[w].postMessage({ reading: reading, tokens: mine.tokens, indices: mine.indices });
          });
        },
        parsed: function (index) {
          if (readings.has(reading)) workers[index % workers.length].postMessage({ reading: reading });
        },
        done: done,
      };
    }
    const waiting = [];
    let unparsed = 0;  // read or being read, and not yet parsed
    let stopped = false;
    const readOn = function () {
      while (!stopped && unparsed < PARTS_AHEAD && waiting.length > 0) {
        const part = waiting.shift();
        unparsed += 1;
        readPartHere(part.token).then(function (text) { if (!stopped) onText(part.index, text); }, function () {
          stopped = true;
          onFailed();
        });
      }
    };
    return {
      reader: 'page',
      timing: {},
      add: function (tokens) {
        tokens.forEach(function (token) { waiting.push({ index: added++, token: token }); });
        readOn();
      },
      parsed: function () {
        unparsed -= 1;
        readOn();
      },
      done: function () { stopped = true; },
    };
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

  // The runs of the case list carry each case's mainPerson and attachedPeople
  // as positions in its sourceRows (a person that is none of them comes
  // whole): the rows are put back in their places, the same objects as in
  // sourceRows, since nothing in the page writes to a case.
  function withPeople(item) {
    const rows = item.sourceRows;
    const row = function (person) {
      if (typeof person !== 'number') return person;
      if (rows[person] === undefined) throw UNREADABLE;
      return rows[person];
    };
    item.mainPerson = row(item.mainPerson);
    const people = item.attachedPeople;
    for (let i = 0; i < people.length; i += 1) people[i] = row(people[i]);
    return item;
  }

  // An array answer in parts, each a JSON array of its own, whose tokens may
  // come in while the back end still writes the rest: add(tokens) as they
  // come, end() after the last, fail() when the answer cannot come whole.
  // `elements` resolves to all the parts' elements in order, each made
  // whole by `complete` when given; the parts are parsed in order as they
  // arrive, one a frame.
  function arrayAnswer(complete) {
    const texts = [];
    let count = 0;
    let total = null;  // known at the end
    let failed = false;
    let wake = null;
    const poke = function () { if (wake) wake(); };
    const source = readTexts(function (index, text) {
      texts[index] = text;
      poke();
    }, function () {
      failed = true;
      poke();
    });
    const arrived = function (k) {
      return new Promise(function (resolve) {
        wake = function () {
          if (texts[k] === undefined && !failed && (total === null || k < total)) return;
          wake = null;
          resolve();
        };
        wake();
      });
    };
    const elements = (async function () {
      // Where the page's thread waits: for a part to arrive, or for a frame before it parses one.
      const timing = {
        parts: 0, bytes: 0, parseMs: 0, longestParseMs: 0, completeMs: 0, reader: source.reader, partWaitMs: 0,
        frameWaitMs: 0,
      };
      const list = [];
      const gate = frameGate();
      try {
        for (let k = 0; ; k += 1) {
          const waited = performance.now();
          await arrived(k);
          const arrivedAt = performance.now();
          timing.partWaitMs += arrivedAt - waited;
          if (failed) throw UNREADABLE;
          if (k === total) break;
          if (k === total - 1) performance.mark('vantrel:answer-received');
          await gate.turn();
          const began = performance.now();
          timing.frameWaitMs += began - arrivedAt;
          timing.bytes += texts[k].length;  // the answers are ASCII
          const part = JSON.parse(texts[k]);
          texts[k] = null;
          source.parsed(k);
          const parsedAt = performance.now();
          if (complete) for (let i = 0; i < part.length; i += 1) list.push(complete(part[i]));
          else for (let i = 0; i < part.length; i += 1) list.push(part[i]);
          const done = performance.now();
          timing.completeMs += complete ? done - parsedAt : 0;
          timing.parseMs += done - began;
          timing.longestParseMs = Math.max(timing.longestParseMs, done - began);
        }
      } finally {
        gate.stop();
        source.done();
      }
      timing.parts = total;
      timing.receiveMs = source.timing.receiveMs;
      performance.mark('vantrel:answer-parsed', { detail: timing });
      return list;
    })();
    return {
      elements: elements,
      add: function (tokens) {
        if (failed) return;
        count += tokens.length;
        source.add(tokens);
      },
      end: function () {
        total = count;
        poke();
      },
      fail: function () {
        failed = true;
        source.done();
        poke();
      },
    };
  }

  // One JSON text held in a single part.
  function readWholeText(token) {
    return new Promise(function (resolve, reject) {
      const source = readTexts(function (index, text) {
        source.done();
        resolve(text);
      }, function () { reject(UNREADABLE); });
      source.add([token]);
    }).then(function (text) { return JSON.parse(text); });
  }

  // parts: [[token, elements], ...]: elements is 1 for a run of whole array
  // elements, served in brackets (the answer is their concatenation), and 0
  // for one JSON text.
  function answerInParts(id, ok, partsJson) {
    const call = takeCall(id);
    if (!call) return;
    performance.mark('vantrel:answer-parts');
    new Promise(function (resolve) {
      const parts = JSON.parse(partsJson);
      if (parts[0][1] !== 1) return resolve(readWholeText(parts[0][0]));
      const answer = arrayAnswer();
      answer.add(parts.map(function (part) { return part[0]; }));
      answer.end();
      resolve(answer.elements);
    }).then(function (value) {
      if (ok) call.resolve(value); else call.reject(value);
    }, function (reason) { call.reject(String(reason)); });
  }

  // Array answers still coming in runs, by call id: { answer, call }.
  const answersInRuns = new Map();

  // One run of an array answer the back end is still writing, in order (only
  // the case list comes in runs).
  function answerRun(id, token, last) {
    let run = answersInRuns.get(id);
    if (!run) {
      const call = takeCall(id);
      if (!call) return;
      performance.mark('vantrel:answer-parts');
      run = { answer: arrayAnswer(withPeople), call: call };
      answersInRuns.set(id, run);
      run.answer.elements.then(call.resolve, function (reason) { call.reject(String(reason)); });
    }
    run.answer.add([token]);
    if (last) {
      answersInRuns.delete(id);
      run.answer.end();
    }
  }

  // A refusal for a call whose runs had begun: the back end could not finish it.
  function endRunsWith(id, reason) {
    const run = answersInRuns.get(id);
    answersInRuns.delete(id);
    run.call.reject(reason);
    run.answer.fail();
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
        // An answer that began in runs ends in one unless the back end failed it.
        if (answersInRuns.has(id)) return endRunsWith(id, JSON.parse(json));
        const call = takeCall(id);
        if (!call) return;
        const value = JSON.parse(json);
        if (ok) call.resolve(value); else call.reject(value);
      });
      backend.answered_in_parts.connect(answerInParts);
      backend.answer_run.connect(answerRun);
      backend.emitted.connect(function (handlerId, json) {
        const handler = callbacks.get(handlerId);
        if (handler) handler(JSON.parse(json));
      });
      queued.splice(0).forEach(send);
    });
  }
  connect();
})();

// The page's side of the game (src/web/web_main.cpp): its address's options, the save folder in
// IndexedDB, the sound, the notch and the loading text.
(function () {
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.has('trace')) args.push('--trace');
  if (query.has('seed')) args.push('--seed', query.get('seed'));
  if (query.has('frame-stats')) args.push('--frame-stats');
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');
  const status = document.getElementById('status');

  // The folder IndexedDB keeps: the save (Save.fun) and the settings (settings.conf). Mounted and
  // read back before the game starts; written back after every change (once a frame at most) and
  // when the page is hidden or left.
  const persistRoot = '/persist';
  let lastSnapshot = '';
  let syncing = false, again = false;
  function snapshot(dir) {
    let text = '';
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const st = FS.stat(path);
      text += path + ':' + st.size + ':' + st.mtime.getTime() + ';';
      if (FS.isDir(st.mode)) text += snapshot(path);
    }
    return text;
  }
  Module.lanesmashSyncs = 0;
  Module.lanesmashPersist = function (force) {
    const now = snapshot(persistRoot);
    if (!force && now === lastSnapshot) return;
    if (syncing) { again = true; return; }
    syncing = true;
    lastSnapshot = now;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('lanesmash: the save could not be written to the browser\'s storage:', err);
      else ++Module.lanesmashSyncs;
      if (again) { again = false; Module.lanesmashPersist(true); }
    });
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir(persistRoot);
    FS.mount(IDBFS, {}, persistRoot);
    ENV.LANESMASH_DATA_DIR = persistRoot + '/data';
    ENV.XDG_CONFIG_HOME = persistRoot + '/config';
    ENV.XDG_STATE_HOME = '/tmp/state';  // the debug log stays in memory
    ENV.LANESMASH_RESOURCE_DIR = '/game/data';
    ENV.LANESMASH_FONT_DIR = '/game/fonts';
    addRunDependency('persist');
    const mount = () => FS.syncfs(true, (err) => {
      if (err) console.error('lanesmash: the browser\'s storage could not be read:', err);
      lastSnapshot = snapshot(persistRoot);
      removeRunDependency('persist');
    });
    // Every tab of this site shares the one stored folder, and each writes back its own copy of it:
    // a second tab would overwrite the first one's progress. The first tab holds the folder's lock
    // for as long as it is open; another one says so and does not start.
    if (!navigator.locks) { mount(); return; }
    navigator.locks.request('lanesmash-save-folder', { ifAvailable: true }, (lock) => {
      if (!lock) {
        status.textContent = 'Lane Smash is already open in another tab or window. Play there, or close it and reload this page.';
        Module.lanesmashBlocked = true;
        return undefined;
      }
      mount();
      return new Promise(() => {});  // held until the page goes
    });
  });

  Module.lanesmashSafeAreaTop = function () {
    const probe = document.getElementById('safe-area');
    return probe ? probe.getBoundingClientRect().height : 0;
  };
  Module.lanesmashFirstFrame = function () {
    Module.lanesmashFirstFrameMs = performance.now();
    status.style.display = 'none';
  };
  Module.lanesmashFailed = function (why) {
    status.textContent = 'Lane Smash cannot start here: ' + why;
  };
  Module.printErr = (text) => console.error(text);

  // Web Audio, fed from the game's mixer. With an AudioWorklet the main thread mixes a short queue
  // ahead once a frame (kept `aheadSeconds` long, measured by what the worklet says it played);
  // without one a ScriptProcessor pulls the mix when it needs it.
  const aheadSeconds = 0.1;
  let ctx = null, node = null, mixer = 0, scratch = 0, scratchFrames = 0;
  let written = 0, played = 0, worklet = false, paused = false, gesture = false;
  for (const type of ['pointerdown', 'touchend', 'keydown'])
    window.addEventListener(type, () => { gesture = true; }, { capture: true, once: true });
  function mix(frames) {
    if (frames > scratchFrames) {
      if (scratch) Module._free(scratch);
      scratch = Module._malloc(frames * 8);
      scratchFrames = frames;
    }
    Module._lanesmash_audio_mix(mixer, scratch, frames);
    return HEAPF32.slice(scratch >> 2, (scratch >> 2) + frames * 2);
  }
  function scriptProcessor() {
    node = ctx.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = (e) => {
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      if (paused) { left.fill(0); right.fill(0); return; }
      const data = mix(left.length);
      for (let i = 0; i < left.length; ++i) { left[i] = data[2 * i]; right[i] = data[2 * i + 1]; }
    };
    node.connect(ctx.destination);
  }
  Module.lanesmashAudio = {
    allowed() { return gesture || (navigator.userActivation && navigator.userActivation.hasBeenActive) ? 1 : 0; },
    open(m) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return 0;
      mixer = m;
      ctx = new Context({ latencyHint: 'interactive' });
      if (ctx.audioWorklet && window.AudioWorkletNode) {
        ctx.audioWorklet.addModule('audio_worklet.js').then(() => {
          node = new AudioWorkletNode(ctx, 'lanesmash-output', { numberOfInputs: 0, outputChannelCount: [2] });
          node.port.onmessage = (e) => { played = e.data; };
          node.connect(ctx.destination);
          worklet = true;
        }).catch(scriptProcessor);
      } else {
        scriptProcessor();
      }
      // Opened after the player's first touch or key; a context the browser still holds back starts
      // with the next one.
      const start = () => { if (ctx && !paused && ctx.state !== 'running') ctx.resume(); };
      for (const type of ['pointerdown', 'touchend', 'keydown'])
        window.addEventListener(type, start, { capture: true });
      return ctx.sampleRate;
    },
    pump() {
      if (!worklet || paused || ctx.state !== 'running') return;
      let want = Math.ceil(ctx.sampleRate * aheadSeconds) - (written - played);
      while (want > 0) {
        const frames = Math.min(want, 1024);
        const data = mix(frames);
        node.port.postMessage(data, [data.buffer]);
        written += frames;
        want -= frames;
      }
    },
    pause(p) {
      paused = !!p;
      if (!ctx) return;
      if (paused) ctx.suspend(); else ctx.resume();
    },
    close() {
      if (ctx) ctx.close();
      ctx = null;
      worklet = false;
    },
    state() { return ctx ? ctx.state : 'none'; },
  };
})();

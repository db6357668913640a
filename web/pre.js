// Runs inside the program's script before main: mounts the working folder
// on the browser's storage (IndexedDB) and loads what it kept, writes the
// folder back after every file the program writes, renames or deletes,
// and gives the page its file operations over the folder.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/work');
  FS.mount(IDBFS, {}, '/work');
  FS.chdir('/work');

  // Writing back: one sync at a time (the first is the load of what was
  // stored), and one more after it when files changed meanwhile. The page
  // hears of each finished one.
  let syncing = true, again = false, queued = false;
  addRunDependency('vx-work');
  FS.syncfs(true, function (err) {
    if (err) console.warn('vellumax: the stored working folder could not be read: ' + err);
    syncing = false;
    removeRunDependency('vx-work');
    if (again) { again = false; runSync(); }
  });
  const state = Module.vxState || (Module.vxState = {yields: 0, idleYields: 0, frames: 0});
  state.syncs = 0;
  state.syncPending = false;
  function runSync() {
    queued = false;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('vellumax: the working folder could not be stored: ' + err);
      if (again) { again = false; runSync(); return; }
      state.syncs++;
      state.syncPending = queued;
      if (Module.onFilesChanged) Module.onFilesChanged();
    });
  }
  function changed(path) {
    if (typeof path !== 'string' || !path.startsWith('/work/')) return;
    state.syncPending = true;
    if (!queued) { queued = true; setTimeout(runSync, 0); }
  }
  const inWork = (p) => { try { return FS.lookupPath(p).path; } catch (e) { return p; } };
  const close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function (stream) {
    const writing = (stream.flags & 3) !== 0;  // opened for writing
    const path = stream.path;
    const r = close.apply(this, arguments);
    if (writing) changed(path);
    return r;
  };
  FS.rename = function (from, to) {
    const r = rename.apply(this, arguments);
    changed(inWork(to));
    return r;
  };
  FS.unlink = function (path) {
    const full = inWork(path);
    const r = unlink.apply(this, arguments);
    changed(full);
    return r;
  };

  // The page's operations on the working folder (bare names). The list
  // leaves out the program's hidden files (".vx-": the temporaries of its
  // whole-file writes) and tells the program's own files (`own`: what the
  // file is, the names the program gives at its start) from the user's.
  Module.vxOwnFiles = Module.vxOwnFiles || {};
  Module.vxHiddenName = (name) => name.startsWith('.vx-');
  Module.vxOwnFile = (name) => Module.vxOwnFiles[name.toUpperCase()] || '';
  Module.vxListFiles = function () {
    return FS.readdir('/work').filter((n) => n !== '.' && n !== '..' && !Module.vxHiddenName(n))
      .filter((n) => FS.isFile(FS.stat('/work/' + n).mode))
      .map((n) => ({name: n, size: FS.stat('/work/' + n).size, own: Module.vxOwnFile(n)}))
      .sort((a, b) => a.name.localeCompare(b.name));
  };
  Module.vxReadFile = (name) => FS.readFile('/work/' + name);
  Module.vxWriteFile = function (name, bytes) {
    FS.writeFile('/work/' + name, bytes);
    changed('/work/' + name);
  };
  Module.vxDeleteFile = function (name) {
    FS.unlink('/work/' + name);
  };
});

// The game's folder in the browser's storage: the files of /kwirl kept in
// IndexedDB (database "/kwirl", store "FILE_DATA", one record per file keyed
// by its path, { timestamp, mode, contents }, as earlier pages stored them).
//
// The folder lives in memory (MEMFS) while the game runs. load() fills it
// from IndexedDB, taking only records the page itself writes: a key
// "/kwirl/NAME" with a plain name, a regular file readable and writable by
// its owner, its contents bytes, its timestamp a date. Any other record is
// skipped and never keeps the others from loading; the next store drops it.
// store() writes, in one transaction, the files that changed since the last
// store and removes those that are gone, so IndexedDB holds the folder as it
// stood at one moment, and a store costs what changed, not what is kept.
// What is pending is written at once when the page is hidden or unloaded.
//
// Whatever the browser does (no IndexedDB, Web Locks or IndexedDB refused
// or throwing, a full quota, no answer), the game plays: the folder stays
// in memory for this tab, and the page's notice says why progress will not
// be kept.
var kwirlStorage = (function () {
  'use strict';
  const storeName = 'FILE_DATA';
  const regularFile = 0o100000;
  const fileType = 0o170000;

  const notices = {
    refused: 'Progress will not be kept: this browser does not let the page store it.',
    full: 'Progress will not be kept: the browser\'s storage for this page is full.',
    silent: 'Progress will not be kept: the browser\'s storage does not answer.',
    damaged: 'The stored progress was damaged: what was whole is kept, the rest is dropped.',
  };

  let folder = null;
  let database = null;
  let timeoutMs = 3000;
  let usable = false;
  let failure = null;        // why storage is not used: 'refused', 'full' or 'silent'
  let damagedRecords = 0;
  let chain = Promise.resolve();  // the stores, one after the other
  let queued = false;        // a store waits in the chain and has not begun
  let dirty = false;         // the folder changed since the last store began
  // What IndexedDB holds of each file, by path, as the last store left it: the
  // file's inode, size, mode and time of change, or null when unknown (a file
  // changed in the millisecond of the store may change again with the same time).
  let held = new Map();
  let dropped = [];          // keys of records the load skipped, removed by the next store

  // Added (behaviour 99): a private window keeps the page's storage only
  // until it is closed; the page says so. A browser tells it by a storage
  // that is not lasting (not persisted) with the small quota of such a window.
  const privateQuota = 2 * 1024 * 1024 * 1024;
  async function noticeIfForTheWindowOnly() {
    const storage = navigator.storage;
    if (!storage || typeof storage.estimate !== 'function') return;
    try {
      if (typeof storage.persisted === 'function' && await storage.persisted()) return;
      const { quota } = await storage.estimate();
      if (typeof quota === 'number' && quota < privateQuota)
        kwirlPage.notice('private', 'This window keeps progress only until it is closed (a private window).');
    } catch (error) {
      // A browser that cannot tell keeps its storage as it does.
    }
  }

  function tell() {
    kwirlPage.notice('storage', failure ? notices[failure] : damagedRecords > 0 ? notices.damaged : '');
  }

  // The reason for an error of the browser's storage.
  function reasonOf(error) {
    if (error && error.kwirlSilent) return 'silent';
    if (error && error.name === 'QuotaExceededError') return 'full';
    return 'refused';
  }

  function giveUp(error) {
    usable = false;
    if (!failure) failure = reasonOf(error);
    if (database) {
      try { database.close(); } catch (ignored) { /* closed already */ }
      database = null;
    }
    tell();
  }

  // A promise that gives up after timeoutMs.
  function withTimeout(promise) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        const error = new Error('the browser\'s storage did not answer');
        error.kwirlSilent = true;
        reject(error);
      }, timeoutMs);
      promise.then((value) => { clearTimeout(timer); resolve(value); },
                   (error) => { clearTimeout(timer); reject(error); });
    });
  }

  function request(idbRequest) {
    return new Promise((resolve, reject) => {
      idbRequest.onsuccess = () => resolve(idbRequest.result);
      idbRequest.onerror = (event) => { event.preventDefault(); reject(idbRequest.error); };
    });
  }

  // Opens the database, making its store where it is missing.
  function openDatabase(name) {
    return new Promise((resolve, reject) => {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
      const open = (version) => {
        const opening = version === undefined ? indexedDB.open(name) : indexedDB.open(name, version);
        opening.onupgradeneeded = () => {
          const db = opening.result;
          if (!db.objectStoreNames.contains(storeName))
            db.createObjectStore(storeName).createIndex('timestamp', 'timestamp', { unique: false });
        };
        opening.onsuccess = () => {
          const db = opening.result;
          if (db.objectStoreNames.contains(storeName)) {
            resolve(db);
            return;
          }
          // A database of that name without the store: a damaged folder, made whole again.
          damagedRecords += 1;
          const next = db.version + 1;
          db.close();
          try { open(next); } catch (error) { reject(error); }
        };
        opening.onerror = (event) => { event.preventDefault(); reject(opening.error); };
      };
      open(undefined);
    });
  }

  // Every record of the store, each as { key, value }; a record that the
  // browser cannot give back counts as damaged.
  async function readRecords(db) {
    const transaction = db.transaction([storeName], 'readonly');
    const store = transaction.objectStore(storeName);
    const keys = await request(store.getAllKeys());
    const records = [];
    for (const key of keys) {
      try {
        records.push({ key, value: await request(store.get(key)) });
      } catch (error) {
        records.push({ key, value: undefined });
      }
    }
    return records;
  }

  // The file's name when the record is one the page writes; else null.
  function nameOf(key, value) {
    const prefix = folder + '/';
    if (typeof key !== 'string' || !key.startsWith(prefix)) return null;
    const name = key.slice(prefix.length);
    if (name === '' || name === '.' || name === '..' || name.length > 255 || /[/\0]/.test(name)) return null;
    if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
    // (No destructuring in this file: Emscripten's JavaScript optimizer drops it.)
    const mode = value.mode;
    const contents = value.contents;
    const timestamp = value.timestamp;
    if (!Number.isInteger(mode) || (mode & fileType) !== regularFile || (mode & ~(regularFile | 0o777)) !== 0 ||
        (mode & 0o600) !== 0o600)
      return null;
    if (!(contents instanceof Uint8Array)) return null;
    if (!(timestamp instanceof Date) || !Number.isFinite(timestamp.getTime())) return null;
    return name;
  }

  const stampOf = (stat) => ({ ino: stat.ino, size: stat.size, mode: stat.mode, mtime: stat.mtime.getTime() });
  const sameStamp = (a, b) => a !== null && a !== undefined && a.ino === b.ino && a.size === b.size &&
    a.mode === b.mode && a.mtime === b.mtime;

  // What changed in the folder since the last store: the files to put as
  // records, the keys to remove. From here on IndexedDB is taken to hold them.
  // Mended (behaviour 76): a store writes only the files that changed, whatever else the folder keeps.
  function changes() {
    const now = Date.now();
    const puts = [];
    const next = new Map();
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      const stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) continue;
      const stamp = stampOf(stat);
      if (!sameStamp(held.get(path), stamp))
        puts.push({ key: path, value: { timestamp: new Date(stat.mtime), mode: stat.mode, contents: FS.readFile(path) } });
      next.set(path, stamp.mtime >= now ? null : stamp);
    }
    const removes = dropped.filter((key) => !next.has(key));
    held.forEach((stamp, path) => { if (!next.has(path)) removes.push(path); });
    held = next;
    dropped = [];
    return { puts, removes };
  }

  // Writes the changes in one transaction, committed at once (so that a page
  // unloaded right after still has it written).
  function write(change) {
    return new Promise((resolve, reject) => {
      if (change.puts.length === 0 && change.removes.length === 0) {
        resolve();
        return;
      }
      const transaction = database.transaction([storeName], 'readwrite');
      const store = transaction.objectStore(storeName);
      transaction.oncomplete = () => resolve();
      transaction.onerror = (event) => { event.preventDefault(); };
      transaction.onabort = () => reject(transaction.error || new Error('the store was aborted'));
      for (const key of change.removes) store.delete(key);
      for (const record of change.puts) store.put(record.value, record.key);
      if (typeof transaction.commit === 'function') transaction.commit();
    });
  }

  // The flag is cleared before the folder is read, so that a change made
  // while this store runs is stored by the next.
  async function storeOnce() {
    dirty = false;
    try {
      await withTimeout(write(changes()));
      // The damaged records are gone; the notice stays for this visit.
      window.kwirl.stores = (window.kwirl.stores || 0) + 1;
    } catch (error) {
      giveUp(error);
    }
  }

  // Writes what changed at once, beside a store that may be under way (the
  // browser keeps the order of the two transactions).
  function storeNow() {
    if (!usable || !dirty) return;
    dirty = false;
    withTimeout(write(changes())).catch(giveUp);
  }

  return {
    // Mounts the folder and fills it from IndexedDB; true when the browser's
    // storage can be used. refusal ('refused' or 'silent'): the page already
    // knows that it cannot (the tab lock was refused), so IndexedDB is not asked.
    async load(path, timeout, refusal) {
      folder = path;
      timeoutMs = timeout;
      FS.mkdir(folder);
      FS.mount(MEMFS, {}, folder);
      if (refusal) {
        failure = refusal;
        giveUp(null);
        return false;
      }
      let records;
      try {
        database = await withTimeout(openDatabase(folder));
        database.onversionchange = () => giveUp(new Error('the database was changed by another page'));
        records = await withTimeout(readRecords(database));
      } catch (error) {
        giveUp(error);
        return false;
      }
      for (const record of records) {
        const value = record.value;
        const name = nameOf(record.key, value);
        if (name === null) {
          // Mended (behaviour 46): a record the page did not write is skipped, and dropped at the next store.
          damagedRecords += 1;
          dropped.push(record.key);
          continue;
        }
        const path = folder + '/' + name;
        try {
          FS.writeFile(path, value.contents);
          FS.chmod(path, 0o644);
          FS.utime(path, value.timestamp.getTime(), value.timestamp.getTime());
          // The record holds the mode it had; the next store writes the file with the mode it has now.
          held.set(path, value.mode === 0o100644 ? stampOf(FS.stat(path)) : null);
        } catch (error) {
          damagedRecords += 1;
          dropped.push(record.key);
        }
      }
      usable = true;
      tell();
      noticeIfForTheWindowOnly();
      // Mended (behaviour 75): what is pending is written when the page is hidden or unloaded.
      window.addEventListener('pagehide', storeNow);
      document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') storeNow(); });
      return true;
    },

    // Stores the folder; true when IndexedDB holds it. One store runs at a
    // time; a change made while one runs is stored by the next.
    store() {
      if (!usable) return Promise.resolve(false);
      dirty = true;
      if (!queued) {
        queued = true;
        chain = chain.then(async () => {
          queued = false;
          if (usable && dirty) await storeOnce();
        });
      }
      return chain.then(() => usable);
    },

    usable: () => usable,

    // The game found a file of the folder damaged (and removed it).
    damaged() {
      damagedRecords += 1;
      tell();
    },
  };
})();

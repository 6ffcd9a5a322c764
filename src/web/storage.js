// The game's folder in the browser's storage: the files of /kwirl kept in
// IndexedDB (database "/kwirl", store "FILE_DATA", one record per file keyed
// by its path, { timestamp, mode, contents }, as earlier pages stored them).
//
// The folder lives in memory (MEMFS) while the game runs. load() fills it
// from IndexedDB, taking only records the page itself writes: a key
// "/kwirl/NAME" with a plain name, a regular file readable and writable by
// its owner, its contents bytes, its timestamp a date. Any other record is
// skipped and never keeps the others from loading; the next store drops it.
// store() writes the whole folder in one transaction (the store emptied and
// filled again), so IndexedDB holds the folder as it stood at one moment.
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

  // The folder's files as records.
  function snapshot() {
    const records = [];
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      const stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) continue;
      records.push({ key: path, value: { timestamp: new Date(stat.mtime), mode: stat.mode, contents: FS.readFile(path) } });
    }
    return records;
  }

  function write(records) {
    return new Promise((resolve, reject) => {
      const transaction = database.transaction([storeName], 'readwrite');
      const store = transaction.objectStore(storeName);
      transaction.oncomplete = () => resolve();
      transaction.onerror = (event) => { event.preventDefault(); };
      transaction.onabort = () => reject(transaction.error || new Error('the store was aborted'));
      store.clear();
      for (const record of records) store.put(record.value, record.key);
    });
  }

  async function storeOnce() {
    dirty = false;
    try {
      await withTimeout(write(snapshot()));
      // The damaged records are gone; the notice stays for this visit.
      window.kwirl.stores = (window.kwirl.stores || 0) + 1;
    } catch (error) {
      giveUp(error);
    }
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
          continue;
        }
        try {
          const path = folder + '/' + name;
          FS.writeFile(path, value.contents);
          FS.chmod(path, 0o644);
          FS.utime(path, value.timestamp.getTime(), value.timestamp.getTime());
        } catch (error) {
          damagedRecords += 1;
        }
      }
      usable = true;
      tell();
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

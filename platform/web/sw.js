// The page's service worker: keeps every file of this build of the page in a cache of its
// version, so that the page loads and plays with the network gone. A new build has another
// version: its worker fetches its files afresh, and once it takes over, the old cache goes.
'use strict';
const kVersion = '@ZOKS_WEB_VERSION@';
const kCache = 'zoks-' + kVersion;
// The page's files as the page asks for them: each with the version it was built with.
const kFiles = [
  './',
  'zoks.js?v=' + kVersion,
  'zoks.wasm?v=' + kVersion,
  'manifest.webmanifest?v=' + kVersion,
  'icon-192.png?v=' + kVersion,
  'icon-512.png?v=' + kVersion,
  'favicon.png?v=' + kVersion,
];

self.addEventListener('install', (event) => {
  // The files are fetched past the browser's own cache, so that they are this build's.
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('zoks-') && name !== kCache)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself, whatever its address asks for (?seed=, ?speed=): from the network when
  // there is one, so a new build is seen at once, else this build's copy.
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.open(kCache).then((cache) =>
      cache.match('./'))));
    return;
  }
  event.respondWith(caches.open(kCache).then((cache) => cache.match(request))
    .then((kept) => kept || fetch(request)));
});

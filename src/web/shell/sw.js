// The game's offline copy: every file of the page, fetched once when this worker installs, then
// served from the cache, so the game starts and plays without a network after the first visit. A new
// build is a new version (the build writes its files' hash below): it installs beside the old one,
// takes over at the next start, and the old copy goes.
const version = '@LS_WEB_VERSION@';
const files = ['./', 'index.html', 'index.js', 'index.wasm', 'index.data', 'audio_worklet.js',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const cacheName = 'lanesmash-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('lanesmash-') && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address may carry options (?trace): the cached page is the same page.
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then((hit) => hit || fetch(request)));
});

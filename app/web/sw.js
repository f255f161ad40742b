// The page's offline copy. Each build has its own version (the hash of its files, written in at
// build time), so a new build's worker fills a cache of its own and, once it takes over, deletes
// the older caches: a page never mixes the code of one build with the data of another.
"use strict";
const version = "@LONGARM_PAGE_VERSION@";
const cacheName = "longarm-" + version;
const files = [@LONGARM_PAGE_FILES@];

self.addEventListener("install", (event) => {
  // cache: "reload" skips the browser's HTTP cache, so the copy is this build's files.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("longarm-") && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The build's own files come from the cache (the page with any query is the one page); anything
// else goes to the network as usual.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === "navigate" }))
    .then((cached) => cached || fetch(request)));
});

// The page's service worker: the files of one build, kept on the first visit
// and served from there, so that the game starts again without a network.
// tools/web/build.sh writes the build's version (a digest of its files) and
// their names below; a new build is a new worker with a cache of its own,
// and the old cache goes when it takes over. A worker that finds another in
// charge waits until the page asks it to take over (the player's Reload):
// a new version never replaces the game under the player.
'use strict';

const VERSION = '@VERSION@';
const FILES = /*@LIST@*/ [];
const CACHE = 'wirekeep-' + VERSION;

self.addEventListener('install', event => {
    // Asked anew (or confirmed unchanged) from the server, never an older copy.
    event.waitUntil(caches.open(CACHE)
        .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('message', event => {
    if (event.data === 'take over')
        self.skipWaiting();
});

self.addEventListener('activate', event => {
    event.waitUntil(caches.keys()
        .then(keys => Promise.all(keys.filter(k => k.startsWith('wirekeep-') && k !== CACHE)
                                      .map(k => caches.delete(k))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith(caches.open(CACHE)
        .then(cache => cache.match(request, { ignoreSearch: true }))
        .then(hit => hit || fetch(request)));
});

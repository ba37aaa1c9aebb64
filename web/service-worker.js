// The page's service worker, from a server alone: each of the page's
// files as it was last fetched, kept, so that a visit without the network
// opens the page as the last one did.  The network comes first, so that a
// new page is never hidden behind a kept one.
"use strict";
const KEPT = "vessora";
const FILES = ["./", "index.html", "manifest.webmanifest", "icon.png"];

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(KEPT).then((kept) => kept.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET")
        return;
    event.respondWith(fetch(event.request).then((response) => {
        if (response.ok) {
            const copy = response.clone();
            event.waitUntil(caches.open(KEPT).then((kept) => kept.put(event.request, copy)));
        }
        return response;
    }, () => caches.match(event.request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});

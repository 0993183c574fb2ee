#pragma once
// The native methods the Java side calls into the game: the purchase view closed, the AppC
// service's start-up report, offer-wall rewards and the end of the share sheet.
// The bridge queues them to the engine thread; the handlers touch the store, the wallet and the
// notification centre, so they only ever do their work there.

// Registers the four handlers with the Java bridge; a second call replaces them.
void registerNativeCallbacks();

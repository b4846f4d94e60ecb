#pragma once
// Whether std::thread can start one: not in a browser build made without pthreads, where it
// throws. Work that runs on a thread of its own natively runs inline there instead.

namespace zb::port {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace zb::port

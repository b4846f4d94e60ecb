#pragma once
// The coroutine library types under one name: <coroutine> where the standard library has it,
// <experimental/coroutine> where it does not yet (libc++ 13, the browser build).

#if __has_include(<coroutine>)
#include <coroutine>
namespace zb::port {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace zb::port
#else
#include <experimental/coroutine>
namespace zb::port {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace zb::port
#endif

#pragma once

#include <functional>

namespace bv {

// Hands work back to the UI thread. The desktop shell installs the poster at start-up;
// until then (tests, benchmarks) posted work runs inline on the calling thread.
using MainThreadPoster = std::function<void(std::move_only_function<void()>)>;
void install_main_thread_poster(MainThreadPoster poster);
void post_to_main(std::move_only_function<void()> work);

}  // namespace bv

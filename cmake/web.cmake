# The web build (emcmake cmake, Debian's emscripten): the same engine, game and command line compiled
# to WebAssembly. What the web's C++ library lacks is filled in by one header included ahead of every
# source; inih is replaced by a copy of its parser; the save writer runs its jobs on the one thread.
set(LS_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/web)
# clang 14 finds the coroutine traits in std::experimental and says so on every coroutine.
add_compile_options(-include ${LS_WEB_DIR}/compat/libcxx_gaps.hpp -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${LS_WEB_DIR}/compat)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(lanesmash_inih STATIC ${LS_WEB_DIR}/inih/ini.cpp)
target_include_directories(lanesmash_inih PUBLIC ${LS_WEB_DIR}/inih)
add_library(PkgConfig::LS_INIH ALIAS lanesmash_inih)
# The two engine parts that run a thread, in their one-thread form.
set(LS_WEB_ENGINE_SOURCES ${LS_WEB_DIR}/engine/latest_job_worker_inline.cpp ${LS_WEB_DIR}/engine/ad_network_inline.cpp)

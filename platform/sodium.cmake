# Fair play's digest and random salt, from libsodium. Defined apart from the
# window so that the tests' fake platform can use it without Qt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
add_library(ironwake_sodium STATIC
    ${CMAKE_CURRENT_LIST_DIR}/sodium_fair_play.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sodium_fair_play.h)
target_link_libraries(ironwake_sodium PUBLIC ironwake_core PkgConfig::SODIUM)
target_compile_options(ironwake_sodium PRIVATE ${IRONWAKE_WARNINGS})

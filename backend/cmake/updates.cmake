# Self-update: the update state and commands, and the self-update component
# (feed, signature check, package hand-off). Qt-free.
pkg_check_modules(VANTREL_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(VANTREL_SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(VANTREL_ZIP REQUIRED IMPORTED_TARGET libzip)

set(VANTREL_SELF_UPDATE_DIR ${VANTREL_SRC}/platform/self_update)
add_library(vantrel_updates STATIC
    ${VANTREL_SRC}/update_state.cpp
    ${VANTREL_SRC}/updates.cpp
    ${VANTREL_SELF_UPDATE_DIR}/command_line.cpp
    ${VANTREL_SELF_UPDATE_DIR}/http_client.cpp
    ${VANTREL_SELF_UPDATE_DIR}/http_status.cpp
    ${VANTREL_SELF_UPDATE_DIR}/launch_posix.cpp
    ${VANTREL_SELF_UPDATE_DIR}/manifest.cpp
    ${VANTREL_SELF_UPDATE_DIR}/minisign.cpp
    ${VANTREL_SELF_UPDATE_DIR}/package.cpp
    ${VANTREL_SELF_UPDATE_DIR}/rfc3339.cpp
    ${VANTREL_SELF_UPDATE_DIR}/updater.cpp
    ${VANTREL_SELF_UPDATE_DIR}/url_check.cpp
    ${VANTREL_SELF_UPDATE_DIR}/version.cpp
)
target_link_libraries(vantrel_updates PUBLIC vantrel_core
    PRIVATE PkgConfig::VANTREL_CURL PkgConfig::VANTREL_SODIUM PkgConfig::VANTREL_ZIP)

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    find_package(OpenSSL REQUIRED)
    set(VANTREL_UPDATES_TESTS ${VANTREL_TESTS}/updates)
    # Loopback HTTPS feed, test CA, minisign keys and zip packages made at test time.
    add_library(vantrel_updates_test_support STATIC
        ${VANTREL_UPDATES_TESTS}/support/tls_feed_server.cpp
        ${VANTREL_UPDATES_TESTS}/support/test_fixtures.cpp
    )
    target_include_directories(vantrel_updates_test_support PUBLIC ${VANTREL_UPDATES_TESTS})
    target_link_libraries(vantrel_updates_test_support PUBLIC vantrel_core OpenSSL::SSL OpenSSL::Crypto
        PkgConfig::VANTREL_ZIP)

    vantrel_add_test(updates_tests
        SOURCES
            ${VANTREL_UPDATES_TESTS}/version_test.cpp
            ${VANTREL_UPDATES_TESTS}/manifest_test.cpp
            ${VANTREL_UPDATES_TESTS}/command_line_test.cpp
            ${VANTREL_UPDATES_TESTS}/package_test.cpp
            ${VANTREL_UPDATES_TESTS}/minisign_test.cpp
            ${VANTREL_UPDATES_TESTS}/update_state_test.cpp
            ${VANTREL_UPDATES_TESTS}/update_commands_test.cpp
        LIBS vantrel_updates vantrel_updates_test_support PkgConfig::VANTREL_CURL)
endif()

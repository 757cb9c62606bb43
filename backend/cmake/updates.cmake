# Self-update: the update state and commands, and the self-update component
# (feed, signature check, package hand-off). Qt-free.
pkg_check_modules(VANTREL_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(VANTREL_SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(VANTREL_ZIP REQUIRED IMPORTED_TARGET libzip)

set(VANTREL_SELF_UPDATE_DIR ${VANTREL_SRC}/platform/self_update)
add_library(vantrel_updates STATIC
    ${VANTREL_SRC}/updates/update_state.cpp
    ${VANTREL_SRC}/updates/update_commands.cpp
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
        ${VANTREL_UPDATES_TESTS}/support/fake_app.cpp
    )
    target_include_directories(vantrel_updates_test_support PUBLIC ${VANTREL_UPDATES_TESTS})
    target_link_libraries(vantrel_updates_test_support PUBLIC vantrel_updates vantrel_core OpenSSL::SSL OpenSSL::Crypto
        PkgConfig::VANTREL_ZIP)

    vantrel_add_test(updates_tests
        SOURCES
            ${VANTREL_UPDATES_TESTS}/version_test.cpp
            ${VANTREL_UPDATES_TESTS}/manifest_test.cpp
            ${VANTREL_UPDATES_TESTS}/http_test.cpp
            ${VANTREL_UPDATES_TESTS}/command_line_test.cpp
            ${VANTREL_UPDATES_TESTS}/package_test.cpp
            ${VANTREL_UPDATES_TESTS}/bounded_body_test.cpp
            ${VANTREL_UPDATES_TESTS}/minisign_test.cpp
            ${VANTREL_UPDATES_TESTS}/update_state_test.cpp
            ${VANTREL_UPDATES_TESTS}/update_commands_test.cpp
        LIBS vantrel_updates vantrel_updates_test_support PkgConfig::VANTREL_CURL)
endif()

# The whole path through the real router, in a program of its own since a
# successful install ends its process. Needs the application's command library.
if((BUILD_TESTING OR NOT DEFINED BUILD_TESTING) AND "shell" IN_LIST VANTREL_AREAS)
    add_executable(updates_whole_path_program ${VANTREL_UPDATES_TESTS}/whole_path/whole_path_program.cpp)
    target_link_libraries(updates_whole_path_program PRIVATE vantrel_commands vantrel_updates_test_support)
    vantrel_add_test(updates_whole_path_test
        SOURCES ${VANTREL_UPDATES_TESTS}/whole_path/whole_path_test.cpp
        LIBS vantrel_updates_test_support)
    add_dependencies(updates_whole_path_test updates_whole_path_program)
    target_compile_definitions(updates_whole_path_test PRIVATE
        VANTREL_WHOLE_PATH_PROGRAM="$<TARGET_FILE:updates_whole_path_program>")
endif()

# The application: command bodies, set-up, the Qt desktop shell and the
# embedded front end.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Quick WebEngineCore WebEngineWidgets WebChannel)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
# The display is tried before Qt, which aborts when it cannot open it.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

set(VANTREL_RENDERER_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../renderer)
set(VANTREL_DIST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/../dist/renderer)

# Deployment settings reach the configuration as compile definitions.
add_library(vantrel_app_config STATIC ${VANTREL_SRC}/app/config.cpp)
target_link_libraries(vantrel_app_config PUBLIC vantrel_core)
target_compile_definitions(vantrel_app_config PRIVATE
    VANTREL_IDENTIFIER="${VANTREL_IDENTIFIER}"
    VANTREL_UPDATE_HOST="${VANTREL_UPDATE_HOST}"
    VANTREL_UPDATER_PUBKEY="${VANTREL_UPDATER_PUBKEY}")

add_library(vantrel_brotli STATIC ${VANTREL_SRC}/platform/brotli.cpp)
target_link_libraries(vantrel_brotli PUBLIC vantrel_core PkgConfig::BROTLI)

# The router with every command body, Qt-free, for the application and tests.
add_library(vantrel_commands STATIC ${VANTREL_SRC}/app/app_state.cpp ${VANTREL_SRC}/app/router.cpp
    ${VANTREL_SRC}/app/commands.cpp)
target_link_libraries(vantrel_commands PUBLIC
    vantrel_runtime vantrel_sql_cases vantrel_notes vantrel_url vantrel_updates vantrel_app_config)
if(VANTREL_SQL_TRUST_SERVER_CERTIFICATE)
    target_compile_definitions(vantrel_commands PRIVATE VANTREL_SQL_TRUST_SERVER_CERTIFICATE=true)
else()
    target_compile_definitions(vantrel_commands PRIVATE VANTREL_SQL_TRUST_SERVER_CERTIFICATE=false)
endif()

# Front end: npm build into dist/renderer, then the compressed asset table.
file(GLOB_RECURSE VANTREL_RENDERER_SOURCES CONFIGURE_DEPENDS
    ${VANTREL_RENDERER_DIR}/src/*
    ${VANTREL_RENDERER_DIR}/index.html
    ${VANTREL_RENDERER_DIR}/package.json
    ${VANTREL_RENDERER_DIR}/vite.config.*)
# The page builds its vendor links from the deployment's vendor origin; a
# changed setting rewrites this file and so rebuilds the page.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/renderer_settings.txt
    CONTENT "VANTREL_VENDOR_ORIGIN=${VANTREL_VENDOR_ORIGIN}\n")
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/renderer.stamp
    COMMAND ${CMAKE_COMMAND} -E env VANTREL_VENDOR_ORIGIN=${VANTREL_VENDOR_ORIGIN} npm run build --silent
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/renderer.stamp
    WORKING_DIRECTORY ${VANTREL_RENDERER_DIR}
    DEPENDS ${VANTREL_RENDERER_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/renderer_settings.txt
    COMMENT "Building the renderer into dist/renderer"
    VERBATIM)

add_executable(embed_assets ${CMAKE_CURRENT_SOURCE_DIR}/tools/embed_assets.cpp)
target_link_libraries(embed_assets PRIVATE PkgConfig::BROTLI)
target_compile_features(embed_assets PRIVATE cxx_std_20)

add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp
    COMMAND embed_assets ${VANTREL_DIST_DIR} ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp
    DEPENDS embed_assets ${CMAKE_CURRENT_BINARY_DIR}/renderer.stamp
    COMMENT "Compressing the front end into the asset table"
    VERBATIM)
add_library(vantrel_assets STATIC ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp)
target_link_libraries(vantrel_assets PUBLIC vantrel_core)

# Held answers and their framing: plain C++, tested without a window.
add_library(vantrel_answers STATIC
    ${VANTREL_SRC}/platform/shell/answer_store.cpp
    ${VANTREL_SRC}/platform/shell/answer_pieces.cpp)
target_link_libraries(vantrel_answers PUBLIC vantrel_core)

# How the window is drawn, decided from the renderer's name: plain C++.
add_library(vantrel_graphics_choice STATIC ${VANTREL_SRC}/platform/shell/graphics_choice.cpp)
target_link_libraries(vantrel_graphics_choice PUBLIC vantrel_core)

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
add_library(vantrel_shell STATIC
    ${VANTREL_SRC}/platform/shell/shell.cpp
    ${VANTREL_SRC}/platform/shell/shell_app.cpp
    ${VANTREL_SRC}/platform/shell/bridge.hpp
    ${VANTREL_SRC}/platform/shell/bridge.cpp
    ${VANTREL_SRC}/platform/shell/gui_gate.cpp
    ${VANTREL_SRC}/platform/shell/display_check.cpp
    ${VANTREL_SRC}/platform/shell/graphics_probe.cpp
    ${VANTREL_SRC}/platform/shell/asset_scheme.hpp
    ${VANTREL_SRC}/platform/shell/asset_scheme.cpp
    ${VANTREL_SRC}/platform/shell/answer_reply.hpp
    ${VANTREL_SRC}/platform/shell/answer_reply.cpp
    ${VANTREL_SRC}/platform/shell/heartbeat.cpp
    ${VANTREL_SRC}/platform/shell/resources.qrc)
target_link_libraries(vantrel_shell PUBLIC
    vantrel_answers vantrel_graphics_choice vantrel_commands vantrel_brotli vantrel_platform_qt_dialogs
    Qt6::Widgets Qt6::Quick Qt6::WebEngineWidgets Qt6::WebChannel PkgConfig::XCB)
# AppHandle::emit would clash with Qt's keyword macros.
target_compile_definitions(vantrel_shell PUBLIC QT_NO_KEYWORDS)

add_executable(quillmere ${VANTREL_SRC}/main.cpp ${VANTREL_SRC}/app/start.cpp)
target_link_libraries(quillmere PRIVATE vantrel_shell vantrel_assets)
set(CMAKE_AUTOMOC OFF)
set(CMAKE_AUTORCC OFF)

vantrel_add_test(router_test
    SOURCES ${VANTREL_TESTS}/app/router_test.cpp
    LIBS vantrel_commands vantrel_fake_app)
if(TARGET vantrel_tds_double)
    vantrel_add_test(router_network_test
        SOURCES ${VANTREL_TESTS}/app/busy_network_test.cpp
        LIBS vantrel_commands vantrel_tds_double vantrel_fake_app)
endif()
vantrel_add_test(answers_test
    SOURCES ${VANTREL_TESTS}/shell/answers_test.cpp
    LIBS vantrel_answers)
vantrel_add_test(graphics_choice_test
    SOURCES ${VANTREL_TESTS}/shell/graphics_choice_test.cpp
    LIBS vantrel_graphics_choice)
vantrel_add_test(gui_gate_test
    SOURCES ${VANTREL_TESTS}/shell/gui_gate_test.cpp ${VANTREL_SRC}/platform/shell/gui_gate.cpp
    LIBS Qt6::Core)
vantrel_add_test(asset_table_test
    SOURCES ${VANTREL_TESTS}/shell/asset_table_test.cpp
    LIBS vantrel_assets vantrel_brotli)
target_compile_definitions(asset_table_test PRIVATE VANTREL_DIST_DIR="${VANTREL_DIST_DIR}")

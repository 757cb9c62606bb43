# Opening links: our own WHATWG URL parser (IDNA through ICU), the check
# of external links and the hand-off to the desktop's default browser.
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET icu-uc)

add_library(vantrel_url STATIC
    ${VANTREL_SRC}/platform/url/url_parser.cpp
    ${VANTREL_SRC}/platform/url/url_serialize.cpp
    ${VANTREL_SRC}/platform/url/host.cpp
    ${VANTREL_SRC}/platform/url/ip_address.cpp
    ${VANTREL_SRC}/platform/url/percent_encode.cpp
    ${VANTREL_SRC}/platform/browser.cpp
    ${VANTREL_SRC}/app/external_url.cpp)
target_link_libraries(vantrel_url PUBLIC vantrel_core PRIVATE PkgConfig::ICU_UC)

vantrel_add_test(vantrel_url_tests
    SOURCES
        ${VANTREL_TESTS}/url/url_parser_test.cpp
        ${VANTREL_TESTS}/app/external_url_test.cpp
    LIBS vantrel_url)

# The parser against Node's built-in URL over a committed corpus of inputs.
find_program(VANTREL_NODE node)
add_executable(vantrel_url_dump ${VANTREL_TESTS}/url/url_dump.cpp)
target_link_libraries(vantrel_url_dump PRIVATE vantrel_url)
if(VANTREL_NODE)
    add_test(NAME url_matches_node_url
        COMMAND ${VANTREL_NODE} ${VANTREL_TESTS}/url/compare_with_node.mjs
            $<TARGET_FILE:vantrel_url_dump> ${VANTREL_TESTS}/url/corpus.jsonl
            ${VANTREL_TESTS}/url/known_divergences.json)
    set_tests_properties(url_matches_node_url PROPERTIES TIMEOUT 120)
endif()

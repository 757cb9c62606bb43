# SQL Server client: TCP streams, TDS 7.4 over TLS, and its loopback test double.
find_package(OpenSSL 3 REQUIRED)

add_library(vantrel_net STATIC ${VANTREL_SRC}/platform/net/tcp.cpp ${VANTREL_SRC}/platform/net/resolve.cpp)
target_link_libraries(vantrel_net PUBLIC vantrel_core)

add_library(vantrel_tds STATIC
    ${VANTREL_SRC}/platform/tds/connection_string.cpp
    ${VANTREL_SRC}/platform/tds/wire.cpp
    ${VANTREL_SRC}/platform/tds/tls_session.cpp
    ${VANTREL_SRC}/platform/tds/type_info.cpp
    ${VANTREL_SRC}/platform/tds/row_store.cpp
    ${VANTREL_SRC}/platform/tds/client.cpp)
target_link_libraries(vantrel_tds PUBLIC vantrel_core vantrel_net OpenSSL::SSL OpenSSL::Crypto)

# The loopback stand-in for SQL Server, for tests, benchmarks and `make run`.
set(VANTREL_TDS_DOUBLE_DIR ${VANTREL_TESTS}/support/tds_double)
add_library(vantrel_tds_double STATIC
    ${VANTREL_TDS_DOUBLE_DIR}/fixture.cpp
    ${VANTREL_TDS_DOUBLE_DIR}/sql_shapes.cpp
    ${VANTREL_TDS_DOUBLE_DIR}/test_certificates.cpp
    ${VANTREL_TDS_DOUBLE_DIR}/tds_double.cpp)
target_include_directories(vantrel_tds_double PUBLIC ${VANTREL_TESTS}/support)
target_link_libraries(vantrel_tds_double PUBLIC vantrel_tds)

add_executable(tds_double ${VANTREL_TDS_DOUBLE_DIR}/main.cpp)
target_link_libraries(tds_double PRIVATE vantrel_tds_double)

vantrel_add_test(tds_unit_test
    SOURCES ${VANTREL_TESTS}/tds/connection_string_test.cpp ${VANTREL_TESTS}/tds/type_info_test.cpp
        ${VANTREL_TESTS}/tds/row_store_test.cpp
    LIBS vantrel_tds)

vantrel_add_test(tds_client_test
    SOURCES ${VANTREL_TESTS}/tds/client_test.cpp ${VANTREL_TESTS}/tds/double_shapes_test.cpp
        ${VANTREL_TESTS}/tds/name_lookup_test.cpp
    LIBS vantrel_tds_double)

# Third-party clients against the double: proof that it speaks real TDS.
vantrel_add_test(tds_double_interop_test
    SOURCES ${VANTREL_TESTS}/tds/interop_test.cpp
    LIBS vantrel_tds_double)
target_compile_definitions(tds_double_interop_test PRIVATE
    VANTREL_TEDIOUS_DIR="${VANTREL_TESTS}/tds/tedious")

# Benchmark (prints figures; not a test): tds_client_bench [rows]
add_executable(tds_client_bench ${VANTREL_TESTS}/tds/client_bench.cpp)
target_link_libraries(tds_client_bench PRIVATE vantrel_tds_double vantrel_core)

# libFuzzer targets, built by clang with AddressSanitizer and UBSan in a build
# of their own: cmake -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_AREAS=fuzz ...
# Run: tds_token_fuzz -max_total_time=10 WORK_CORPUS ${VANTREL_TESTS}/fuzz/tds_token_corpus
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(VANTREL_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

add_executable(tds_token_fuzz
    ${VANTREL_TESTS}/fuzz/tds_token_fuzz.cpp
    ${VANTREL_SRC}/platform/tds/type_info.cpp
    ${VANTREL_SRC}/platform/tds/wire.cpp)
target_link_libraries(tds_token_fuzz PRIVATE vantrel_core)
target_compile_options(tds_token_fuzz PRIVATE ${VANTREL_FUZZ_FLAGS})
target_link_options(tds_token_fuzz PRIVATE ${VANTREL_FUZZ_FLAGS})
set(VANTREL_FUZZ_CORPUS ${VANTREL_TESTS}/fuzz/tds_token_corpus CACHE INTERNAL "")

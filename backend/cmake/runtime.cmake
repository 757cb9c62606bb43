# The task runtime, the state registry, the command contract and the router.
add_library(vantrel_runtime STATIC ${VANTREL_SRC}/platform/runtime.cpp ${VANTREL_SRC}/platform/blocking_pool.cpp
    ${VANTREL_SRC}/app/command_args.cpp)
target_link_libraries(vantrel_runtime PUBLIC vantrel_core vantrel_text)

vantrel_add_test(command_args_test
    SOURCES ${VANTREL_TESTS}/app/command_args_test.cpp ${VANTREL_TESTS}/app/blocking_pool_test.cpp
    LIBS vantrel_runtime)

# Text rules shared by the case source and the notes: White_Space trimming,
# code-point counts, UTF-8 checks.
add_library(vantrel_text STATIC ${VANTREL_SRC}/text/trim.cpp)
target_link_libraries(vantrel_text PUBLIC vantrel_core)

vantrel_add_test(vantrel_text_tests
    SOURCES ${VANTREL_TESTS}/text/trim_test.cpp
    LIBS vantrel_text)

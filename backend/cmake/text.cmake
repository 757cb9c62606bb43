# Text rules shared by the case source and the notes: White_Space trimming,
# code-point counts, UTF-8 checks, taking the text of the page's JSON.
add_library(vantrel_text STATIC ${VANTREL_SRC}/text/trim.cpp ${VANTREL_SRC}/text/json_repair.cpp)
target_link_libraries(vantrel_text PUBLIC vantrel_core)

vantrel_add_test(vantrel_text_tests
    SOURCES ${VANTREL_TESTS}/text/trim_test.cpp
    LIBS vantrel_text)

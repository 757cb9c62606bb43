# Text rules shared by the case source and the notes: White_Space trimming,
# code-point counts, UTF-8 checks.
add_library(vantrel_text STATIC ${VANTREL_SRC}/text_trim.cpp)
target_link_libraries(vantrel_text PUBLIC vantrel_core)

# Private case notes: the SQLite store, its commands' bodies, the CSV export,
# the application data folder, and the Qt save dialog kept in a library of its own.
find_package(SQLite3 REQUIRED)

add_library(vantrel_notes STATIC
    ${VANTREL_SRC}/notes/note_store.cpp
    ${VANTREL_SRC}/notes/note_timestamp.cpp
    ${VANTREL_SRC}/notes/csv_export.cpp
    ${VANTREL_SRC}/platform/data_dirs.cpp)
target_link_libraries(vantrel_notes PUBLIC vantrel_core vantrel_text PRIVATE SQLite::SQLite3)

find_package(Qt6 COMPONENTS Widgets)
if(Qt6_FOUND)
    add_library(vantrel_platform_qt_dialogs STATIC ${VANTREL_SRC}/platform/save_dialog.cpp)
    target_link_libraries(vantrel_platform_qt_dialogs PUBLIC vantrel_core PRIVATE Qt6::Widgets)
endif()

vantrel_add_test(vantrel_notes_tests
    SOURCES
        ${VANTREL_TESTS}/notes/note_timestamp_test.cpp
        ${VANTREL_TESTS}/notes/note_store_test.cpp
        ${VANTREL_TESTS}/notes/note_store_locking_test.cpp
        ${VANTREL_TESTS}/notes/csv_export_test.cpp
        ${VANTREL_TESTS}/notes/data_dirs_test.cpp
    LIBS vantrel_notes SQLite::SQLite3)

if(TARGET vantrel_platform_qt_dialogs)
    add_executable(vantrel_save_dialog_test ${VANTREL_TESTS}/notes/save_dialog_test.cpp)
    target_link_libraries(vantrel_save_dialog_test PRIVATE vantrel_platform_qt_dialogs Qt6::Widgets)
    add_test(NAME save_dialog_offscreen COMMAND vantrel_save_dialog_test)
    set_tests_properties(save_dialog_offscreen PROPERTIES TIMEOUT 60)
endif()

# Case source: settings, the case load, milestones, the row table, the fold and the JSON writer.
find_package(fmt REQUIRED)
set(VANTREL_SQL_CASES_SRC ${VANTREL_SRC}/sql_cases)
set(VANTREL_SQL_CASES_TESTS ${VANTREL_TESTS}/sql_cases)

# The fold and its helpers: plain C++, no SQL Server client.
add_library(vantrel_sql_cases_fold STATIC
    ${VANTREL_SQL_CASES_SRC}/case_table.cpp
    ${VANTREL_SQL_CASES_SRC}/case_fold.cpp
    ${VANTREL_SQL_CASES_SRC}/json_escape.cpp
    ${VANTREL_SQL_CASES_SRC}/json_text.cpp
    ${VANTREL_SQL_CASES_SRC}/milestones.cpp
    ${VANTREL_SQL_CASES_SRC}/duration.cpp
    ${VANTREL_SQL_CASES_SRC}/diagnostics.cpp
    ${VANTREL_SQL_CASES_SRC}/env.cpp
    ${VANTREL_SQL_CASES_SRC}/dotenv.cpp)
target_link_libraries(vantrel_sql_cases_fold PUBLIC vantrel_core vantrel_text fmt::fmt)

# Export rows as records of their own, into and out of a CaseTable: what the
# tests write their rows as.
add_library(vantrel_case_rows STATIC ${VANTREL_TESTS}/support/case_rows/case_row.cpp)
target_include_directories(vantrel_case_rows PUBLIC ${VANTREL_TESTS}/support)
target_link_libraries(vantrel_case_rows PUBLIC vantrel_sql_cases_fold)

# The record path: cases copied out of the fold into records, and their JSON
# tree; the reference the tests and the bench hold the one-pass writer against.
set(VANTREL_CASE_RECORDS_DIR ${VANTREL_TESTS}/support/case_records)
add_library(vantrel_case_records STATIC
    ${VANTREL_CASE_RECORDS_DIR}/case_summary.cpp
    ${VANTREL_CASE_RECORDS_DIR}/case_records.cpp)
target_link_libraries(vantrel_case_records PUBLIC vantrel_case_rows)

vantrel_add_test(sql_cases_fold_test
    SOURCES
        ${VANTREL_SQL_CASES_TESTS}/case_row_test.cpp
        ${VANTREL_SQL_CASES_TESTS}/grouping_test.cpp
        ${VANTREL_SQL_CASES_TESTS}/json_text_test.cpp
        ${VANTREL_SQL_CASES_TESTS}/milestones_test.cpp
        ${VANTREL_SQL_CASES_TESTS}/duration_test.cpp
        ${VANTREL_SQL_CASES_TESTS}/dotenv_test.cpp
    LIBS vantrel_case_records)

if(TARGET vantrel_tds)
    add_library(vantrel_sql_cases STATIC
        ${VANTREL_SQL_CASES_SRC}/settings.cpp
        ${VANTREL_SQL_CASES_SRC}/sql_row_reader.cpp
        ${VANTREL_SQL_CASES_SRC}/milestones_load.cpp
        ${VANTREL_SQL_CASES_SRC}/load.cpp)
    target_link_libraries(vantrel_sql_cases PUBLIC vantrel_sql_cases_fold vantrel_tds)
    target_compile_definitions(vantrel_sql_cases PRIVATE
        VANTREL_DEFAULT_SQL_HOST="${VANTREL_DEFAULT_SQL_HOST}")

    # Each settings test changes the working directory and MAXIENT_ variables,
    # so these run in an executable of their own.
    vantrel_add_test(sql_cases_settings_test
        SOURCES ${VANTREL_SQL_CASES_TESTS}/settings_test.cpp
        LIBS vantrel_sql_cases)
endif()

if(TARGET vantrel_sql_cases AND TARGET vantrel_tds_double)
    vantrel_add_test(sql_cases_load_test
        SOURCES ${VANTREL_SQL_CASES_TESTS}/load_test.cpp ${VANTREL_CASE_RECORDS_DIR}/load_records.cpp
        LIBS vantrel_sql_cases vantrel_case_records vantrel_tds_double)

    # The case list's runs as the page's interface rebuilds them, under Node,
    # against the record path's JSON of the same load.
    add_executable(case_runs_dump ${VANTREL_SQL_CASES_TESTS}/case_runs_dump.cpp ${VANTREL_CASE_RECORDS_DIR}/load_records.cpp)
    target_link_libraries(case_runs_dump PRIVATE vantrel_sql_cases vantrel_case_records vantrel_tds_double)
    find_program(VANTREL_NODE node)
    find_program(VANTREL_PYTHON python3)
    if(VANTREL_NODE AND VANTREL_PYTHON)
        add_test(NAME page_runs_rebuild_the_cases
            COMMAND ${VANTREL_NODE} ${VANTREL_TESTS}/shell/page_runs_rebuild.mjs
                $<TARGET_FILE:case_runs_dump> ${VANTREL_SRC}/platform/shell/page_interface.js
                ${VANTREL_PYTHON} ${CMAKE_SOURCE_DIR}/tools/demo-data/generate.py)
        set_tests_properties(page_runs_rebuild_the_cases PROPERTIES TIMEOUT 180)
    endif()
endif()

# Benchmark: prints figures; CI runs it small under the "bench" label.
if(TARGET vantrel_sql_cases AND TARGET tds_double)
    add_executable(bench_load_cases ${VANTREL_SRC}/../bench/bench_load_cases.cpp)
    target_link_libraries(bench_load_cases PRIVATE vantrel_sql_cases vantrel_case_records)
    target_compile_definitions(bench_load_cases PRIVATE VANTREL_TDS_DOUBLE_PATH="$<TARGET_FILE:tds_double>")
    add_dependencies(bench_load_cases tds_double)
    add_test(NAME bench_load_cases COMMAND bench_load_cases --rows 2000)
    set_tests_properties(bench_load_cases PROPERTIES LABELS bench TIMEOUT 300)
endif()

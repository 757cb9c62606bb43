#pragma once
// The load_cases answer written straight from the folded table to JSON text,
// in one pass into a buffer sized once: the same document as the JSON tree of
// the case records, without building records or a tree first.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sql_cases/case_fold.hpp"
#include "sql_cases/case_table.hpp"

namespace vantrel {

// Where one case's object lies in the answer: bytes [begin, end).
struct CaseSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Bytes of the whole answer.
std::size_t case_list_json_size(const CaseTable& table, const CaseFold& fold);
class CaseListWriter {
public:
    // Replaces `json` with the answer (keeping its memory when large enough)
    // and, when given, `spans` with each case's place in it.
    void write(const CaseTable& table, const CaseFold& fold, std::string& json,
               std::vector<CaseSpan>* spans = nullptr);

    // The same answer in runs of whole cases, each a JSON array of its own of
    // at least `run_bytes` (but the last): each run is handed over as soon as
    // it is written, and the last one is answered. In runs, a case's
    // mainPerson and attachedPeople are positions in its sourceRows (a person
    // that is none of them is written whole), which the page's interface puts
    // back; a single run is the whole answer, as write() writes it.
    std::string write_runs(const CaseTable& table, const CaseFold& fold, std::size_t run_bytes,
                           const std::function<void(std::string run)>& hand_over);

private:
    // Per row: where its object was written in the current case, plus one.
    std::vector<std::size_t> written_at_;
};

}  // namespace vantrel

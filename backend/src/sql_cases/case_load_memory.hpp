#pragma once
// What one case load fills and the next one reuses instead of asking the
// system for fresh memory: the text arena with its cells, the fold, the
// JSON writer's scratch and the answer's buffer. Loads that overlap each
// take their own.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sql_cases/case_fold.hpp"
#include "sql_cases/case_table.hpp"
#include "sql_cases/json_text.hpp"

namespace vantrel {

struct CaseLoadMemory {
    CaseTable table;
    CaseFold fold;
    CaseListWriter writer;
    std::string json;              // the answer of the last load
    std::vector<CaseSpan> spans;  // each case's place in `json`
};

class CaseLoadMemories {
public:
    // Hands a memory back to its pool when the load is done with it.
    class Lease {
    public:
        Lease(CaseLoadMemories* pool, std::unique_ptr<CaseLoadMemory> memory)
            : pool_(pool), memory_(std::move(memory)) {}
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (memory_) pool_->give_back(std::move(memory_));
        }
        CaseLoadMemory& operator*() const { return *memory_; }
        CaseLoadMemory* operator->() const { return memory_.get(); }

    private:
        CaseLoadMemories* pool_;
        std::unique_ptr<CaseLoadMemory> memory_;
    };

    Lease take() {
        std::lock_guard lock(mutex_);
        if (idle_) return Lease(this, std::move(idle_));
        return Lease(this, std::make_unique<CaseLoadMemory>());
    }

private:
    // One kept memory: a second load at the same time makes its own and
    // returns it to the system afterwards.
    void give_back(std::unique_ptr<CaseLoadMemory> memory) {
        std::unique_ptr<CaseLoadMemory> spare;
        std::lock_guard lock(mutex_);
        if (!idle_) idle_ = std::move(memory);
        else spare = std::move(memory);
    }

    std::mutex mutex_;
    std::unique_ptr<CaseLoadMemory> idle_;
};

}  // namespace vantrel

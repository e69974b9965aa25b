// A drawing's entities formatted as DXF records on idle cores while the
// drawing is still being made, so that the save at the end writes out what
// is ready and formats only the rest. The output is the same byte for byte.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "drawing.h"

namespace cadhost::dxf {

class GroupWriter;

class SaveAhead {
public:
    // Formats for a save in R2000 or R12.
    explicit SaveAhead(bool r2000);
    ~SaveAhead();
    SaveAhead(const SaveAhead&) = delete;
    SaveAhead& operator=(const SaveAhead&) = delete;

    // Hands the entities stored since the last call to the formatters in
    // whole parts; cheap while no part is complete. Called between changes
    // by the thread that changes the drawing, never while it saves.
    void take(const Drawing& drawing);

    // A part formatted ahead, for the save.
    struct Formatted {
        std::unique_ptr<GroupWriter> text;
        std::size_t end;            // the entity after its last
        std::uint64_t next_handle;  // the handle after its last
    };
    // The part that begins at entity `begin` with handle `first`, formatted
    // for this very drawing and these table handles; nullopt when there is
    // none or it no longer holds (a layer, text style or linetype made since
    // moves every handle; a drawing started afresh). Waits for the parts still in
    // work, then hands on no more.
    std::optional<Formatted> formatted(const Drawing& drawing, bool r2000, std::size_t begin,
                                       std::uint64_t first, std::uint64_t model_space_record);

    // Parts of this run's drawings formatted ahead and used by saves, for tests.
    std::size_t used() const { return used_; }

private:
    struct Part;
    void format(Part& part);
    void work();
    // Waits for every part handed over, then ends the threads.
    void finish();
    // Forgets the parts of a drawing that was started afresh.
    void restart(const Drawing& drawing);

    const bool r2000_;
    const unsigned threads_;
    std::uint64_t generation_ = 0;          // of the drawing the parts are of
    std::size_t handed_ = 0;                // entities handed over
    std::uint64_t handles_ = 0;             // handles they take
    std::vector<std::string> layer_names_;  // encoded, as far as the drawing has them
    std::vector<std::string> styles_;       // encoded: the standard one and those of the entities handed over
    std::vector<std::unique_ptr<Part>> parts_;  // in drawing order
    std::size_t next_used_ = 0;                 // the first part not yet given to a save
    std::size_t used_ = 0;

    std::mutex m_;
    std::condition_variable work_ready_;
    std::deque<Part*> queue_;           // handed over, not yet taken by a formatter
    std::atomic<std::size_t> held_{0};  // bytes of formatted parts
    bool stop_ = false;
    std::vector<std::jthread> pool_;
};

}  // namespace cadhost::dxf

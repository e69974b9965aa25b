// One ADS application as a child process of the host, reached over its own
// channel: start-up, requests, the calls it makes meanwhile, and its end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads.h"
#include "channel.h"

namespace cadhost {

class Application;

// How an application was lost while the host waited for it.
enum class EndReason { exited, hung, not_ads, stopped };

// Thrown inside the host when an application ends, crashes or hangs while
// the host waits for it; the application is dead by then.
struct ApplicationEnded : std::runtime_error {
    ApplicationEnded(EndReason r, const std::string& what) : std::runtime_error(what), reason(r) {}
    EndReason reason;
};

// Serves the ads_* calls of applications.
class CallServer {
public:
    virtual ~CallServer() = default;
    // Serves one call of op with its arguments in `in`; writes the answer
    // through app.answer() once every argument has been read.
    virtual void serve(Application& app, std::uint32_t op, channel::Reader& in) = 0;
    // Asked while an application keeps the host waiting: true gives up on it
    // (a signal from the user), and it is stopped.
    virtual bool stop_waiting() { return false; }
};

class Application {
public:
    // Starts the program at native_path (argv[0] is that path) with the given
    // extra environment; throws std::runtime_error when it cannot be started.
    static std::unique_ptr<Application> start(const std::string& native_path, const std::string& name,
                                              const std::vector<std::string>& environment,
                                              std::optional<double> timeout_seconds);
    // Makes the host the reaper of what applications start and leave, even
    // in sessions of their own, so that it ends with them. Only for a host
    // that is a program of its own: every child it has but its applications
    // is then ended.
    static void adopt_leftovers();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    pid_t pid() const { return pid_; }

    // Sends a request and serves the application's calls until it replies;
    // returns the reply status. Throws ApplicationEnded.
    int request(int code, int funcode, CallServer& server);
    // A fresh answer message for the call being served (for a batched call
    // one that is never sent).
    channel::Writer& answer();
    // Sends a tile action and serves the calls it makes until it is done.
    void run_action(int handle, const std::string& key, const std::string& value, int reason,
                    CallServer& server);
    // After the quit notice: waits a moment for the process to end, then kills it.
    void finish();

private:
    Application(std::string path, std::string name, std::unique_ptr<channel::Channel> ch, pid_t pid,
                std::optional<double> timeout);
    // Waits for the application's next message and serves calls until one
    // that is not a plain call arrives; returns its kind (reply or action done).
    std::uint32_t serve_until_reply(CallServer& server, channel::Reader& last);
    // Waits for the host's turn; when the application is lost meanwhile,
    // serves what it left in the batch area and throws ApplicationEnded.
    void wait_for_turn(CallServer& server);
    // Serves the complete calls of the batch area, in order, and empties it.
    void serve_batch(CallServer& server);
    bool reaped();
    void kill_now();
    // Ends the application's process group and what it left, and reaps it.
    void end_group();
    [[noreturn]] void lost(EndReason reason);

    std::string path_;
    std::string name_;
    std::unique_ptr<channel::Channel> ch_;
    pid_t pid_;
    bool running_ = true;
    std::optional<double> timeout_;
    channel::Writer answer_;
    unsigned area_ = 0;                 // the application's current batch area
    bool batched_ = false;              // serving the batch area: answers go to discarded_
    unsigned char discarded_[64] = {};  // a batched call's answer, which nobody reads
};

}  // namespace cadhost

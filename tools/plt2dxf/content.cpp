#include "content.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace plt2dxf {
namespace {

// Enough for a PJL job header before the plot; a folder of thousands of
// files is read this much of each before the first import.
constexpr std::size_t head_size = 16 * 1024;
// Instructions that must begin a file, one after the other, for it to be a plot.
constexpr int instructions_to_see = 2;
constexpr char escape = '\033';
constexpr std::string_view pjl_line = "@PJL";

// The two-letter instructions of HP-GL (the 7470A, 7475A and their kin) and HP-GL/2.
constexpr std::string_view mnemonics = "AA AC AD AF AH AP AR AS AT BF BL BP BR BZ CA CC CF CI CM CO CP CR CS "
                                       "CT CV DC DF DI DL DP DR DS DT DV EA EC EP "
                                       "ER ES EW FI FN FP FR FS FT GC GM GP IM IN IP IR IV IW KY LA LB LM LO "
                                       "LT MC MG MT NP NR OA OC OD OE OF OG OH OI "
                                       "OK OL OO OP OS OT OW PA PB PC PD PE PG PM PP PR PS PT PU PW QL RA RF "
                                       "RO RP RR RT SA SB SC SD SG SI SL SM SP SR "
                                       "SS ST SV TD TL TR UC UL VA VN VS WD WG WU XT YT";
// Instructions whose parameters are text or bytes of any kind: once one has
// begun, the rest is not checked.
constexpr std::string_view free_form = "BL CO DT LB PE SM WD";

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether the two letters at p name an instruction of the list.
bool listed(std::string_view list, std::string_view head, std::size_t p)
{
    const char first = upper(head[p]), second = upper(head[p + 1]);
    for (std::size_t at = 0; at + 1 < list.size(); at += 3)
        if (list[at] == first && list[at + 1] == second) return true;
    return false;
}

// Skips what may stand before a plot's first instruction: blanks, separators,
// the ETX of a label or a port, HP RS-232 device control (ESC . X ... :),
// PCL escapes (ESC E, ESC % 0 B, ESC & l 1 O) and PJL lines.
std::size_t preamble_end(std::string_view head)
{
    std::size_t p = 0, n = head.size();
    while (p < n) {
        char c = head[p];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || c == '\003' || c == ';') {
            ++p;
        } else if (c == escape && p + 1 < n) {
            char kind = head[p + 1];
            p += 2;
            if (kind == '.') {  // ESC . X [digits and ;] [:]
                if (p < n) ++p;
                while (p < n && (digit(head[p]) || head[p] == ';')) ++p;
                if (p < n && head[p] == ':') ++p;
            } else if (kind == '%' || kind == '&' || kind == '*' || kind == '(' || kind == ')') {
                // a group letter, then values each ended by a letter, the last upper case
                if (kind != '%' && p < n) ++p;
                while (p < n) {
                    while (p < n && (digit(head[p]) || head[p] == '-' || head[p] == '+' || head[p] == '.'))
                        ++p;
                    if (p >= n || !letter(head[p])) break;
                    if (head[p++] <= 'Z') break;
                }
            }
        } else if (head.substr(p, pjl_line.size()) == pjl_line) {
            while (p < n && head[p] != '\n') ++p;
        } else {
            break;
        }
    }
    return p;
}

// The file's start is one of the outputs plt2dxf writes.
bool own_output(std::string_view head)
{
    if (head.substr(0, 4) == "\x89PNG" || head.substr(0, 4) == "%PDF") return true;
    std::size_t p = head.find_first_not_of(" \t\r\n");
    if (p == std::string_view::npos) return false;
    std::string_view rest = head.substr(p);
    if (rest.substr(0, 5) == "<?xml" || rest.substr(0, 4) == "<svg")
        return rest.substr(0, 1024).find("<svg") != std::string_view::npos;
    // DXF: group code 0 and SECTION, or a 999 comment first
    if (rest.substr(0, 3) == "999") return true;
    std::size_t line_end = rest.find('\n');
    if (rest[0] != '0' || line_end == std::string_view::npos) return false;
    if (rest.substr(1, line_end - 1).find_first_not_of(" \r") != std::string_view::npos) return false;
    return rest.substr(line_end + 1, 7) == "SECTION";
}

}  // namespace

Content content_of_bytes(std::string_view head)
{
    if (own_output(head)) return Content::own_output;
    std::size_t p = preamble_end(head), n = head.size();
    for (int seen = 0; seen < instructions_to_see; ++seen) {
        while (p < n && (head[p] == ';' || head[p] == ' ' || head[p] == '\t' || head[p] == '\r' ||
                         head[p] == '\n' || head[p] == '\0'))  // some drivers pad with NUL bytes
            ++p;
        if (p >= n || (seen > 0 && head[p] == escape)) return seen > 0 ? Content::plot : Content::other;
        if (p + 1 >= n || !letter(head[p]) || !letter(head[p + 1]) || !listed(mnemonics, head, p))
            return Content::other;
        if (listed(free_form, head, p)) return Content::plot;
        p += 2;
        while (p < n &&
               (digit(head[p]) || head[p] == ',' || head[p] == '.' || head[p] == '-' || head[p] == '+' ||
                head[p] == ' ' || head[p] == '\t' || head[p] == '\r' || head[p] == '\n'))
            ++p;
        if (p < n && head[p] != ';' && head[p] != escape && !letter(head[p])) return Content::other;
    }
    return Content::plot;
}

Content content_of(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Content::other;
    std::vector<char> head(head_size);
    std::size_t got = 0;
    while (got < head.size()) {
        ssize_t n = read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return content_of_bytes(std::string_view(head.data(), got));
}

}  // namespace plt2dxf

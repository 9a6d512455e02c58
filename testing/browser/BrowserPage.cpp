/*
 * Controls a browser through a separate driver process. Commands go out as numbered lines through
 * a FIFO; the replies and the page's console messages come back as lines of the driver's output,
 * which driver_ collects. start sets up the scratch folder, the FIFO and the driver, in that
 * order, and must succeed before commands are sent. The page actions are each one call of command,
 * while console, problems and report only read the lines collected so far. A failure leaves its
 * message in error_, which a later success does not clear.
 */
#include "BrowserPage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace web {

namespace {

const std::string consolePrefix = "console ";

// A text shorter than the prefix compares as unequal, so no length check is needed.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// The order matters: closing the pipe tells the driver to finish, the wait gives it up to 10
// seconds, and only then is the folder holding the FIFO and the browser's temporary files removed.
BrowserPage::~BrowserPage() {
    if (commandFd_ >= 0) {
        close(commandFd_); // the driver closes the browser when its commands end
    }
    if (driver_.pid() > 0) {
        driver_.waitForExit(e2e::Millis(10000));
    }
    if (!fifoDirectory_.empty()) {
        // The error_code overload does not throw on a file system error, which would end the
        // program in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(fifoDirectory_, ignored);
    }
}

// Returns false so that callers can record the message and leave in one statement.
bool BrowserPage::fail(const std::string& message) {
    error_ = message;
    return false;
}

bool BrowserPage::start(const StartOptions& startOptions) {
    std::string directory = std::filesystem::temp_directory_path() / "icosphere-web-XXXXXX";
    // mkdtemp replaces the X characters in place, so directory holds the real name afterwards.
    if (!mkdtemp(directory.data())) {
        return fail(std::string("mkdtemp: ") + std::strerror(errno));
    }
    // Set only once the folder exists, because the destructor removes whatever is named here.
    fifoDirectory_ = directory;
    fifoPath_ = fifoDirectory_ + "/commands";
    if (mkfifo(fifoPath_.c_str(), 0600) != 0) {
        return fail("mkfifo " + fifoPath_ + ": " + std::strerror(errno));
    }
    // Checked before the driver starts, so that a missing build gives this message and not a
    // browser failure.
    if (!std::filesystem::exists(site_ + "/index.html")) {
        return fail("no page in " + site_ + ": build it first (\"make web\" for the web page)");
    }

    e2e::LaunchOptions options;
    options.program = NODE_EXECUTABLE;
    options.arguments = {WEB_DRIVER, site_, WEB_NODE_PACKAGES, "--commands", fifoPath_};
    if (startOptions.bench) {
        options.arguments.push_back("--bench");
    }
    if (!startOptions.webGl2) {
        options.arguments.push_back("--no-webgl2");
    }
    if (startOptions.browser == Browser::Firefox) {
        // Firefox runs on a virtual display, which must be up before its name can go into the
        // driver's environment.
        if (!display_.start(startTimeout)) {
            return fail("Xvfb for firefox: " + display_.error());
        }
        options.arguments.push_back("--firefox");
        options.setEnvironment.push_back({"DISPLAY", display_.displayName()});
    }
    // The browser's profile and other temporary files stay in this page's scratch folder.
    options.setEnvironment.push_back({"TMPDIR", fifoDirectory_});
    options.workingDirectory = fifoDirectory_;
    if (!driver_.start(options)) {
        return fail("cannot start the page driver: " + driver_.error());
    }
    if (!openCommandPipe(startTimeout)) {
        return false;
    }
    // A "fatal" line ends the wait as well, so a failed launch is reported at once and not after
    // the whole timeout.
    const auto ready = driver_.waitForLine(
        [](const std::string& line) {
            return startsWith(line, "ready ") || startsWith(line, "fatal ");
        },
        startTimeout);
    if (!ready || !startsWith(driver_.lines()[*ready], "ready ")) {
        return fail("the browser did not start");
    }
    return true;
}

// Opening the FIFO for writing succeeds once the driver has opened it for reading.
bool BrowserPage::openCommandPipe(e2e::Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // With O_NONBLOCK, opening fails with ENXIO while there is no reader, where a plain open
        // would hang if the driver had died. O_CLOEXEC keeps the write end out of programs started
        // later; a copy held there would stop the driver from seeing the end of its commands.
        commandFd_ = ::open(fifoPath_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (commandFd_ >= 0) {
            // Back to blocking mode, so that a later write to a full pipe waits and does not fail
            // with EAGAIN.
            fcntl(commandFd_, F_SETFL, fcntl(commandFd_, F_GETFL) & ~O_NONBLOCK);
            return true;
        }
        // ENXIO only means no reader yet, so it is worth another try while the driver runs; any
        // other error ends the wait.
        if (errno != ENXIO || !driver_.running()) {
            break;
        }
        std::this_thread::sleep_for(e2e::Millis(20));
    }
    return fail("the page driver did not take commands");
}

// Sends one line and waits for the reply bearing its number. The text must not contain a newline,
// which would end the command early.
bool BrowserPage::command(const std::string& text, std::string* answer, e2e::Millis timeout) {
    if (commandFd_ < 0) {
        return fail("the browser is not started");
    }
    // A fresh number for each command keeps a late reply to a timed-out one from being taken for
    // the answer to the next.
    const std::string id = std::to_string(++sequence_);
    const std::string line = id + " " + text + "\n";
    if (write(commandFd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        return fail("cannot send \"" + text + "\": " + std::strerror(errno));
    }
    const std::string ok = "ok " + id;
    const std::string failed = "fail " + id + " ";
    const auto found = driver_.waitForLine(
        [&](const std::string& reply) {
            // The reply must equal "ok 1" or go on with a space, so that "ok 12" is not taken as
            // the answer to command 1.
            return reply == ok || startsWith(reply, ok + " ") || startsWith(reply, failed) ||
                   startsWith(reply, "fatal ");
        },
        timeout);
    if (!found) {
        return fail("no answer to \"" + text + "\"");
    }
    const std::string reply = driver_.lines()[*found];
    // A "fail" or "fatal" line becomes the error text as it stands.
    if (!startsWith(reply, ok)) {
        return fail(reply);
    }
    // For command 7, "ok 7 42" yields "42" and a bare "ok 7" yields an empty string.
    if (answer) {
        *answer = reply.size() > ok.size() ? reply.substr(ok.size() + 1) : std::string();
    }
    return true;
}

bool BrowserPage::moveMouse(int x, int y) {
    return command("move " + std::to_string(x) + " " + std::to_string(y));
}

bool BrowserPage::setViewport(int width, int height, double scale, bool mobile, bool touch) {
    std::ostringstream text;
    // The stream writes a scale of 1.5 as "1.5", where std::to_string would give "1.500000". Flags
    // that are off are left out.
    text << "viewport " << width << " " << height << " " << scale << (mobile ? " mobile" : "")
         << (touch ? " touch" : "");
    return command(text.str());
}

// The pairs go out flat, x before y, with a space after each number, the last included.
std::string BrowserPage::words(const std::vector<CanvasPoint>& points) {
    std::string text;
    for (const CanvasPoint& point : points) {
        text += std::to_string(point.x) + " " + std::to_string(point.y) + " ";
    }
    return text;
}

// An empty result can mean an empty answer or a failed command; only a failure sets error_.
std::string BrowserPage::axeViolations() {
    std::string answer;
    return command("axe", &answer) ? answer : std::string();
}

// Returns -1 for a failed command; an answer that is not a number reads as 0.
long BrowserPage::frames() {
    std::string answer;
    return command("frames", &answer) ? std::atol(answer.c_str()) : -1;
}

std::string BrowserPage::reload() {
    std::string answer;
    return command("reload", &answer) ? answer : std::string();
}

// The expression has to fit on one line, since it travels as a single command.
std::string BrowserPage::evaluate(const std::string& expression) {
    std::string answer;
    return command("eval " + expression, &answer) ? answer : std::string();
}

e2e::RgbImage BrowserPage::capture() {
    // The counter gives each capture its own file name, so a leftover file is not read as a newer
    // picture.
    const std::string path = fifoDirectory_ + "/capture" + std::to_string(++captures_) + ".ppm";
    if (!command("capture " + path)) {
        return {};
    }
    e2e::RgbImage image = e2e::loadPpm(path);
    // Removed whether or not it could be loaded; an unreadable file gives an empty image with
    // error_ set.
    std::remove(path.c_str());
    if (image.empty()) {
        fail("unreadable capture " + path);
    }
    return image;
}

std::vector<ConsoleMessage> BrowserPage::console() const {
    std::vector<ConsoleMessage> messages;
    for (const std::string& line : driver_.lines()) {
        if (!startsWith(line, consolePrefix)) {
            continue;
        }
        // In "console log hello" the prefix takes 8 characters and the next space is at 11, so the
        // type is the 3 characters from 8 and the text starts at 12.
        const size_t space = line.find(' ', consolePrefix.size());
        ConsoleMessage message;
        // Without a second space the length comes out larger than the rest of the line, and substr
        // then takes all that remains as the type.
        message.type = line.substr(consolePrefix.size(), space - consolePrefix.size());
        message.text = space == std::string::npos ? std::string() : line.substr(space + 1);
        messages.push_back(message);
    }
    return messages;
}

std::vector<std::string> BrowserPage::programLines() const {
    std::vector<std::string> lines;
    for (const ConsoleMessage& message : console()) {
        if (message.type == "log") {
            lines.push_back(message.text);
        }
    }
    return lines;
}

bool BrowserPage::waitForProgramLine(const std::string& text, e2e::Millis timeout) {
    // Rebuilds the raw line that console() would split into type "log" and this text.
    const std::string wanted = consolePrefix + "log " + text;
    if (!driver_.waitForLine(wanted, timeout)) {
        return fail("the program did not print \"" + text + "\"");
    }
    return true;
}

std::vector<std::string> BrowserPage::problems() const {
    std::vector<std::string> found;
    for (const std::string& line : driver_.lines()) {
        // "console warn" has no space after it, so it matches the types "warn" and "warning"
        // alike.
        if (startsWith(line, "console error ") || startsWith(line, "console warn") ||
            startsWith(line, "pageerror ") || startsWith(line, "requestfailed ")) {
            found.push_back(line);
        }
    }
    return found;
}

// The latest error comes first, followed by both of the driver's output streams for context.
std::string BrowserPage::report() const {
    return error_ + "\n" + e2e::formatConsole(driver_.lines(), driver_.errorLines());
}

} // namespace web

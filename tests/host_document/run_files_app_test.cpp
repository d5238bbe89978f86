// The files a run of the host executable reads and writes: only regular files read, nothing
// written over a file the run uses, every output replaced whole through a file of its own name,
// and no temporary file left behind by a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host_app_support.h"

// Runs the host executable as a child process on files laid out in a scratch folder, then checks
// its exit status, its printed text and what the folder holds afterwards. Most tests walk a table
// of cases, quote the paths for a shell, start the host through RunHost or RunHostWithFileLimit
// and search the joined output with Says. Files lists the folder before or after a run, so that a
// leftover or a lost file shows up as a different list. The signal test goes through StartHost
// instead, because it needs the process id of the host itself.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using hostapptest::Result;
using hostapptest::Sample;

const char* kFinishItem = "Edgeloft Print Finishing…";

// The leading space parts the bundle from the arguments it is appended to, so callers need not end
// theirs with one.
std::string Bundle() {
  return std::string(" '") + EDGELOFT_BUNDLE_PATH + "'";
}

// A run that would wait on a pipe or read a device for ever is ended, and fails the test.
// `program` is the command that starts the host, quoted for the shell.
Result RunHost(const std::string& args,
               const std::string& program = "'" + std::string(EDGELOFT_HOST_APP) + "'") {
  // After 60 seconds timeout sends SIGTERM, and SIGKILL 5 seconds later if that was not enough.
  // Its own status is then 124 or 137, which matches none of the 0, 1 and 2 the tests expect. It
  // runs `program` as its command, so that may also be an env prefix followed by the host.
  return hostapptest::RunShell("timeout -k 5 60 " + program + " -q " + args + Bundle() + " 2>&1");
}

// The limit is set in the shell that then starts the host, so the host inherits it and the test
// process keeps its own. With `blocks` 1 a file may grow to 512 bytes.
Result RunHostWithFileLimit(int blocks, const std::string& args) {
  return hostapptest::RunShell("ulimit -f " + std::to_string(blocks) + "; '" + EDGELOFT_HOST_APP + "' -q " +
                               args + Bundle() + " 2>&1");
}

bool Says(const Result& r, const std::string& text) {
  return r.output.find(text) != std::string::npos;
}

// For one word of a shell command: spaces and the like are kept as they are, but the path must not
// hold a single quote, which would end the quoting.
std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

class RunFiles : public hostapptest::ScratchFolderTest {
 protected:
  RunFiles() : ScratchFolderTest("edgehost-run-files-") {}
  // Only the names directly in the scratch folder, without what lies in its subfolders; a link is
  // listed under its own name. They are sorted because a directory is read in no fixed order, so
  // the expected lists must be in byte order too.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
  // the text is in the file before a host is started. The folder named must exist already.
  void Write(const std::string& name, const std::string& text) { std::ofstream(Out(name)) << text; }
};

} // namespace

// Opening a pipe for reading normally waits for a writer, and /dev/zero never ends. A status of 2
// instead of the one from timeout therefore shows that the kind of file was looked at before any
// reading.
TEST_F(RunFiles, OnlyRegularFilesAreReadAndNothingWaitsOnAPipe) {
  ASSERT_EQ(::mkfifo(Out("pipe").c_str(), 0600), 0);
  fs::create_directory(Out("folder"));
  fs::create_symlink("/dev/zero", Out("zero-link"));
  // Regular, but past the limit for a file a person writes: refused before it is read.
  { std::ofstream(Out("huge.params")); }
  // 17 * 1048576 = 17825792 bytes, just over the 16 MB of the message. Resizing makes the length
  // without writing the data, but needs the file to exist, hence the empty one made first.
  fs::resize_file(Out("huge.params"), 17u << 20);
  const std::string poster = " --open '" + Sample("poster.xml") + "'";
  struct Case {
    // May carry earlier options as well, as the --params cases do: the text is put before the
    // quoted file as it stands.
    std::string option; // the file follows it
    std::string file;
    std::string says;
  };
  const Case cases[] = {
      {"--open", "/dev/zero", "/dev/zero is a device, not a regular file"},
      {"--open", Out("pipe"), Out("pipe") + " is a pipe, not a regular file"},
      {"--open", Out("folder"), Out("folder") + " is a folder, not a regular file"},
      {poster + " --finish --params", "/dev/zero", "/dev/zero is a device, not a regular file"},
      {poster + " --finish --params", Out("pipe"), "is a pipe, not a regular file"},
      {poster + " --finish --params", Out("folder"), "is a folder, not a regular file"},
      {poster + " --finish --params", Out("huge.params"), "is too large (more than 16 MB)"},
      {"--dialog-script", Out("zero-link"), Out("zero-link") + " is a device, not a regular file"},
      {"--dialog-script", Out("pipe"), "is a pipe, not a regular file"},
      {"--dialog-script", Out("folder"), "is a folder, not a regular file"},
      {"--prefs", "/dev/zero", "/dev/zero is a device, not a regular file"},
      {"--prefs", Out("pipe"), "is a pipe, not a regular file"},
      {"--prefs", Out("folder"), "is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    Result r = RunHost(c.option + " " + Quoted(c.file));
    EXPECT_EQ(r.status, 2) << c.option << " " << c.file << "\n" << r.output;
    EXPECT_TRUE(Says(r, c.says)) << c.option << " " << c.file << "\n" << r.output;
  }
  // The refused runs added nothing and removed nothing.
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder", "huge.params", "pipe", "zero-link"}));
}

TEST_F(RunFiles, ALinkedOutputKeepsItsLinkAndItsFileIsReplacedWhole) {
  const std::string poster = "--open '" + Sample("poster.xml") + "' ";
  struct Case {
    std::string option;
    std::string run;    // the options before it
    std::string starts; // what the written file starts with
  };
  // In "\x89PNG" the hex escape ends at P, which is no hex digit, so the text is four bytes long.
  const Case cases[] = {
      {"--save", poster, "<?xml"},
      {"--png", poster, "\x89PNG"},
      {"--pdf", poster, "%PDF"},
      {"--prefs", "--pref rulerType=int:2 ", "# The stand-in host's preferences"},
  };
  for (const Case& c : cases) {
    // Each option runs twice: once with a file at the end of the link to be replaced, once with
    // none there, so that the host has to create it.
    for (bool dangling : {false, true}) {
      SCOPED_TRACE(c.option + (dangling ? " through a dangling link" : " through a link"));
      // This removes the scratch folder itself; making "target" on the next line brings it back
      // with its parent. Each pass so starts from nothing.
      fs::remove_all(dir_);
      fs::create_directories(Out("target"));
      // The --prefs case reads this text before it writes, so it has to be something that option
      // accepts.
      if (!dangling) Write("target/file", "# the old file\n");
      // A relative link is read from the folder the link is in, so this leads to target/file
      // wherever the tests run.
      fs::create_symlink("target/file", Out("link"));
      // The name a careless host would write through first, planted by someone else.
      fs::create_symlink("planted", Out("link.tmp"));
      // The same likely name, but beside the file the link leads to, where a replacement for it
      // would be prepared.
      Write("target/file.tmp", "the user's own file");
      Result r = RunHost(c.run + c.option + " " + Quoted(Out("link")));
      ASSERT_EQ(r.status, 0) << r.output;
      // Renaming a new file onto the link's own name would have put a regular file in its place.
      EXPECT_TRUE(fs::is_symlink(Out("link")));
      // A starts-with check: it compares as many characters as `starts` has, and a shorter or
      // empty file does not match.
      EXPECT_EQ(Read("target/file").compare(0, c.starts.size(), c.starts), 0) << Read("target/file");
      EXPECT_EQ(Read("target/file.tmp"), "the user's own file");
      EXPECT_EQ(Files(), (std::vector<std::string>{"link", "link.tmp", "target"}));
      // Writing through link.tmp would have created this file.
      EXPECT_FALSE(fs::exists(Out("planted")));
      // The two are file and file.tmp; a third would be a temporary file left behind.
      EXPECT_EQ(std::distance(fs::directory_iterator(Out("target")), fs::directory_iterator()), 2);
    }
  }
}

// Working out ".." on the text alone would turn l/../y into y. The system follows l to d/sub first
// and takes the parent of that, so the file is d/y.
TEST_F(RunFiles, AnOutputIsTheFileTheSystemFindsUnderItsNameDotDotAfterALinkedFolderToo) {
  struct Case {
    std::string option;
    std::string name;   // in the scratch folder, where l is a link to d/sub
    std::string made;   // the file written
    std::string starts; // what it starts with
  };
  const Case cases[] = {
      // ".." after the link is the parent of the folder it leads to, d.
      {"--save", "l/../y", "d/y", "<?xml"},
      // A dangling link in the linked folder: its "../x" is read from d/sub.
      {"--png", "l/dangling", "d/x", "\x89PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.name);
    fs::remove_all(dir_);
    fs::create_directories(Out("d/sub"));
    fs::create_symlink("d/sub", Out("l"));
    fs::create_symlink("../x", Out("d/sub/dangling"));
    // Files at the places a reading of the text alone would lead to; they must come through
    // unchanged.
    Write("x", "the user's own x");
    Write("y", "the user's own y");
    Result r = RunHost("--open " + Quoted(Sample("poster.xml")) + " " + c.option + " " + Quoted(Out(c.name)));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Read(c.made).compare(0, c.starts.size(), c.starts), 0) << Read(c.made);
    EXPECT_EQ(Read("x"), "the user's own x");
    EXPECT_EQ(Read("y"), "the user's own y");
  }
}

TEST_F(RunFiles, AnyFileTheRunWritesOverAFileItUsesIsRefusedBeforeItRunsNamingBoth) {
  fs::copy_file(Sample("poster.xml"), Out("poster.xml"));
  fs::copy_file(Sample("finishing.params"), Out("finishing.params"));
  Write("prefs.txt", "rulerType=int:2\n");
  // Neither this link's target nor a file of that name exists yet, so the clash of --save
  // later.png with --png dangling can't be found by comparing existing files.
  fs::create_symlink("later.png", Out("dangling"));
  Write("dump.script", "dump " + Out("poster.xml") + "\nclick cancelButton\n");
  Write("shot.script", "screenshot " + Out("finishing.params") + "\nclick cancelButton\n");
  // "state" and "./state" differ as text but name one file. The message is to give both commands
  // with their script lines, 1 and 2.
  Write("twice.script", "dump " + Out("state") + "\nscreenshot " + Out("./state") + "\n");
  Write("other.script", "click cancelButton\n");
  fs::create_directories(Out("d/sub"));
  fs::create_symlink("d/sub", Out("l"));
  // Copies of the host's program and of a library of its, run and loaded from here.
  fs::copy_file(EDGELOFT_HOST_APP, Out("host"));
  // The copy keeps the library's file name, since the loader looks for that name in the folders of
  // LD_LIBRARY_PATH.
  const std::string library = fs::path(EDGELOFT_HOST_LIBRARY).filename().string();
  fs::create_directories(Out("lib"));
  fs::copy_file(EDGELOFT_HOST_LIBRARY, Out("lib/" + library));
  const std::string binary = std::string(EDGELOFT_BUNDLE_PATH) + "/Contents/MacOS/Edgeloft";
  const std::string run =
      "--open " + Quoted(Out("poster.xml")) + " --params " + Quoted(Out("finishing.params"));
  struct Case {
    std::string options;
    std::string says;
    // The cases that leave this out run the built host; two replace it, to run the copied program
    // or to load the copied library.
    std::string program = Quoted(EDGELOFT_HOST_APP);
  };
  const Case cases[] = {
      {"--png " + Quoted(Out("host")),
       "--png " + Out("host") + " would write over the file of the host program", Quoted(Out("host"))},
      {"--pdf " + Quoted(Out("lib/" + library)),
       "would write over the file of the library " + Out("lib/" + library),
       "env LD_LIBRARY_PATH=" + Quoted(Out("lib")) + " " + Quoted(EDGELOFT_HOST_APP)},
      {"--prefs " + Quoted(Out("p")) + " --save " + Quoted(Out("p")),
       "--save " + Out("p") + " would write over the file of --prefs"},
      {"--prefs " + Quoted(Out("prefs.txt")) + " --png " + Quoted(Out("prefs.txt")),
       "would write over the file of --prefs"},
      {"--prefs " + Quoted(Out("finishing.params")),
       "--prefs " + Out("finishing.params") + " would write over the file of --params"},
      {"--save " + Quoted(Out("later.png")) + " --png " + Quoted(Out("dangling")),
       "--save and --png name the same file " + Out("dangling")},
      {"--save " + Quoted(Out("l/../f.xml")) + " --png " + Quoted(Out("d/f.xml")),
       "--save and --png name the same file " + Out("d/f.xml")},
      {"--dialog-script " + Quoted(Out("dump.script")),
       "dump (" + Out("dump.script") + ":1) " + Out("poster.xml") + " would write over the file of --open"},
      {"--dialog-script " + Quoted(Out("shot.script")), "screenshot (" + Out("shot.script") + ":1) " +
                                                            Out("finishing.params") +
                                                            " would write over the file of --params"},
      {"--dialog-script " + Quoted(Out("twice.script")), "dump (" + Out("twice.script") +
                                                             ":1) and screenshot (" + Out("twice.script") +
                                                             ":2) name the same file"},
      {"--dialog-script " + Quoted(Out("other.script")) + " --png " + Quoted(Out("other.script")),
       "would write over the file of --dialog-script"},
      {"--pdf " + Quoted(binary), "--pdf " + binary + " would write over the file of the bundle"},
      {"--save " + Quoted(std::string(EDGELOFT_BUNDLE_PATH) + "/Contents/Resources/new.xml"),
       "would write over the file of the bundle"},
  };
  // Taken after all the set-up, so any difference later comes from the runs.
  const std::vector<std::string> before = Files();
  const std::string poster = Read("poster.xml"), params = Read("finishing.params");
  for (const Case& c : cases) {
    Result r = RunHost(run + " --finish " + c.options, c.program);
    EXPECT_EQ(r.status, 2) << c.options << "\n" << r.output;
    EXPECT_TRUE(Says(r, c.says)) << c.options << "\n" << r.output;
    // Without "opened" in the output, the refusal came before the document was opened.
    EXPECT_FALSE(Says(r, "opened")) << r.output;
  }
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Read("poster.xml"), poster);
  EXPECT_EQ(Read("finishing.params"), params);
  EXPECT_EQ(Read("prefs.txt"), "rulerType=int:2\n");
  // The bundle lies outside the scratch folder, so Files would not show a file made there.
  EXPECT_FALSE(fs::exists(std::string(EDGELOFT_BUNDLE_PATH) + "/Contents/Resources/new.xml"));

  // The preferences are read and written back as one file, as the document is by --save.
  Result r =
      RunHost(run + " --finish --prefs " + Quoted(Out("prefs.txt")) + " --save " + Quoted(Out("poster.xml")));
  // Reading and writing one file is accepted where the same option does both, and for --save over
  // --open.
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(RunFiles, AnOutputNoFileCanBeWrittenUnderIsRefusedBeforeItRunsNamingItsOption) {
  // A link to itself: following it never reaches a file.
  fs::create_symlink("loop", Out("loop"));
  fs::create_directory(Out("folder"));
  Write("file", "a file, not a folder\n");
  // The path stands inside the script, so refusing it before the run means the script's commands
  // are looked through beforehand.
  Write("dump.script", "dump " + Out("missing/state") + "\nclick cancelButton\n");
  struct Case {
    std::string options;
    std::string says;
  };
  const Case cases[] = {
      {"--save " + Quoted(Out("loop")),
       "--save: cannot write " + Out("loop") + ": its symbolic links lead round in a loop"},
      {"--prefs " + Quoted(Out("missing/prefs")), "--prefs: cannot write " + Out("missing/prefs") +
                                                      ": the folder " + Out("missing") + " does not exist"},
      {"--record --save-steps " + Quoted(Out("missing/steps")), "--save-steps: cannot write"},
      {"--dialog-script " + Quoted(Out("dump.script")),
       "dump (" + Out("dump.script") + ":1): cannot write " + Out("missing/state")},
      {"--png " + Quoted(Out("folder")), "--png: cannot write " + Out("folder") + ": it is a folder"},
      {"--pdf " + Quoted(Out("file/x")),
       "--pdf: cannot write " + Out("file/x") + ": " + Out("file") + " is not a folder"},
  };
  const std::vector<std::string> before = Files();
  for (const Case& c : cases) {
    Result r = RunHost("--open " + Quoted(Sample("poster.xml")) + " --finish " + c.options);
    EXPECT_EQ(r.status, 2) << c.options << "\n" << r.output;
    EXPECT_TRUE(Says(r, c.says)) << c.options << "\n" << r.output;
    EXPECT_FALSE(Says(r, "opened")) << r.output;
  }
  EXPECT_EQ(Files(), before);
  // Files gives names alone and would list a regular file called loop just the same, so the link
  // is checked by itself.
  EXPECT_TRUE(fs::is_symlink(Out("loop")));
}

// The host runs under a 512-byte file limit. A write past it raises SIGXFSZ, which by default
// kills the process, so the "File too large" message also shows that the host outlived the signal.
TEST_F(RunFiles, RecordedStepsDumpsAndScreenshotsThatCannotBeWrittenLeaveTheOldFileWhole) {
  struct Case {
    std::string script; // "FILE" stands for the file written
    std::string more;
    // A script command that fails gives 2; recorded steps that can't be written give 1.
    int status;
  };
  const Case cases[] = {
      {"choose fillTypeCombo 0\nclick okButton\n", "--record --save-steps FILE", 1},
      {"dump FILE\nclick cancelButton\n", "", 2},
      {"screenshot FILE\nclick cancelButton\n", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Puts the real path in place of the first FILE. Text without one, such as the empty `more`,
    // comes back unchanged.
    auto filled = [&](std::string text) {
      const std::size_t at = text.find("FILE");
      return at == std::string::npos ? text : text.replace(at, 4, Out("old"));
    };
    Write("old", "the old file\n");
    Write("script", filled(c.script));
    Result r = RunHostWithFileLimit(1, "--open '" + Sample("poster.xml") + "' --dialog-script " +
                                           Quoted(Out("script")) + " " + filled(c.more) + " --menu '" +
                                           kFinishItem + "'");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_TRUE(Says(r, "cannot write " + Out("old") + ": File too large")) << r.output;
    EXPECT_EQ(Read("old"), "the old file\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"old", "script"}));
  }
}

// Opening a pipe for writing normally waits for a reader. The first half has none and expects a
// prompt failure, not a wait that timeout ends; the second half supplies a reader and expects the
// whole picture through it.
TEST_F(RunFiles, APipeNamedAsAnOutputIsWrittenInPlaceOnlyWhileAProgramReadsIt) {
  ASSERT_EQ(::mkfifo(Out("pipe").c_str(), 0600), 0);
  Write("dump.script", "dump " + Out("pipe") + "\nclick cancelButton\n");
  Write("shot.script", "screenshot " + Out("pipe") + "\nclick cancelButton\n");
  const std::string poster = "--open " + Quoted(Sample("poster.xml")) + " ";
  const std::string menu = std::string(" --menu '") + kFinishItem + "'";
  struct Case {
    std::string options;
    int status;
  };
  const Case cases[] = {
      {poster + "--finish --save " + Quoted(Out("pipe")), 1},
      {poster + "--png " + Quoted(Out("pipe")), 1},
      {poster + "--pdf " + Quoted(Out("pipe")), 1},
      {poster + "--dialog-script " + Quoted(Out("dump.script")) + menu, 2},
      {poster + "--dialog-script " + Quoted(Out("shot.script")) + menu, 2},
  };
  for (const Case& c : cases) {
    Result r = RunHost(c.options);
    EXPECT_EQ(r.status, c.status) << c.options << "\n" << r.output;
    EXPECT_TRUE(Says(r, "cannot write " + Out("pipe") + ": no program reads the pipe")) << c.options << "\n"
                                                                                        << r.output;
  }

  // Open for reading before the host starts, so that it finds a reader; more than a pipe holds,
  // so that the host's writes wait for the reader.
  const int reader = ::open(Out("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  // A non-blocking open for reading succeeds at once even though no writer is there yet.
  ASSERT_GE(reader, 0);
  // Shared with the drain thread, hence atomic. `got` needs no lock: the thread alone touches it
  // until join, and it is read after that.
  std::atomic<bool> ended{false};
  std::string got;
  std::thread drain([&] {
    for (;;) {
      pollfd ready{reader, POLLIN, 0};
      // Waiting here comes before any read, because a read with no writer yet returns 0 and would
      // look like the end. Every 200 ms without data the thread checks `ended`, its way out if the
      // host never opened the pipe.
      if (::poll(&ready, 1, 200) == 0) {
        if (ended) return;
        continue;
      }
      char chunk[1 << 16];
      const ssize_t n = ::read(reader, chunk, sizeof chunk);
      if (n == 0) return; // the host closed it
      // A negative result, such as nothing to read just then, falls through to the next poll.
      if (n > 0) got.append(chunk, std::size_t(n));
    }
  });
  Result r = RunHost(poster + "--ppi 300 --png " + Quoted(Out("pipe")));
  // Set before join: if the host never wrote, the thread would otherwise go on polling and join
  // would not return.
  ended = true;
  drain.join();
  ::close(reader);
  EXPECT_EQ(r.status, 0) << r.output;
  // 65536 bytes is the usual capacity of a pipe on Linux. More than that can't have been written
  // without waiting for the reader.
  EXPECT_GT(got.size(), std::size_t(1) << 16);
  EXPECT_EQ(got.compare(0, 4, "\x89PNG"), 0);
  // A PNG ends with its IEND chunk, whose name and checksum are these eight bytes, so the picture
  // arrived to its end.
  EXPECT_EQ(got.compare(got.size() - 8, 8, std::string("IEND\xAE\x42\x60\x82", 8)), 0);
}

namespace {

// Starts the host without a shell, the signals it handles at their defaults as a terminal leaves
// them (a shell starts a background job ignoring SIGINT); its output goes nowhere.
pid_t StartHost(const std::vector<std::string>& args) {
  std::vector<std::string> all{EDGELOFT_HOST_APP, "-q"};
  all.insert(all.end(), args.begin(), args.end());
  all.push_back(EDGELOFT_BUNDLE_PATH);
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, so it must be complete before this loop: adding
  // to it later could move them.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The set of signals takes effect only with this flag.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // The path is used as given, without a search in PATH. On failure the caller gets -1; otherwise
  // it has to collect the child with waitpid.
  if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

} // namespace

TEST_F(RunFiles, ASignalMidSaveLeavesNoTemporaryFileAndEndsTheProcessAsTheSignalWould) {
  // An image of six million pixels: read at once, and long enough in the writing to be seen.
  {
    std::ofstream big(Out("big.xml"));
    big << "<edgehost-document version=\"1\"><artboard width=\"612\" height=\"792\"/><layer title=\"L\">"
        << "<raster space=\"rgb\" bits=\"24\" bounds=\"0 0 2000 3000\" matrix=\"0.2 0 0 0.2 0 700\">";
    // Four base64 characters make the three bytes of one 24-bit pixel, so no padding is needed:
    // 6,000,000 pixels come to 24,000,000 characters.
    for (int i = 0; i < 2000 * 3000; ++i) big << "YWJj"; // the pixel "abc"
    big << "</raster></layer></edgehost-document>\n";
  }
  // True once a name starting with "saved.xml." is in the folder. The final dot keeps saved.xml
  // itself from matching.
  auto temporaryShown = [this] {
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("saved.xml.", 0) == 0) return true;
    return false;
  };
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    bool caught = false;
    int status = 0;
    // Should the whole save slip between two looks, it is tried again.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      // Written anew for each attempt, as a save that ran to its end has replaced the old text.
      Write("saved.xml", "the old document");
      const pid_t pid = StartHost({"--open", Out("big.xml"), "--save", Out("saved.xml")});
      // Must hold before the kill below: a pid of -1 would send the signal to every process the
      // user may signal.
      ASSERT_GT(pid, 0);
      for (;;) {
        if (temporaryShown()) {
          ::kill(pid, signal);
          // The child has not been collected at this point, so its pid still belongs to it even if
          // it has just ended.
          caught = true;
          break;
        }
        // Returns 0 while the host runs. Once it has ended this collects it, `caught` stays false
        // and the next attempt starts.
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::yield();
      }
      // Only in this case is the child still to be collected; this wait blocks until the signal
      // has ended it and fills in `status`.
      if (caught) {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      }
    }
    ASSERT_TRUE(caught) << "the save never showed its temporary file";
    // As a shell reports it, 128 + the signal.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    // The temporary file seen a moment ago is gone, and the old document was not touched.
    EXPECT_EQ(Files(), (std::vector<std::string>{"big.xml", "saved.xml"}));
    EXPECT_EQ(Read("saved.xml"), "the old document");
  }
}

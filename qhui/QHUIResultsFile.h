#pragma once
// The results folder of one run: results.jsonl opened afresh without following a link, the files
// an earlier run of the driver left there cleared first, and a file that cannot be written told
// once on standard error while the run goes on. Main thread only.

#include <filesystem>
#include <string>

namespace qhui {

class ResultsFile {
 public:
  // Creates the folder as needed, removes the earlier run's results.jsonl and the captures it
  // lists as taken (regular files only; anything else in the folder stays), and creates a new
  // results.jsonl. Anything but a regular file at that name is left as it is and not written to.
  explicit ResultsFile(const std::filesystem::path& folder);
  ~ResultsFile();
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;

  // Appends one whole line. Nothing more is written after the first failure.
  void write(const std::string& line);
  void close();

 private:
  bool open();
  // The one line a failed run's reader gets: the folder and the reason.
  void tell(const std::string& reason);

  std::filesystem::path folder;
  int folderFd = -1;
  int fd = -1;
};

}  // namespace qhui

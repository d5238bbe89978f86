// A finishing run from the command line on a bundled sample: the plug-in's action played back
// through the host, the result saved, rendered and checked; and cancelled runs that leave the
// document as it was.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "edgehost/document_io.h"
#include "host_app_support.h"

namespace fs = std::filesystem;
using edgehost::Document;

namespace {

using hostapptest::Result;
using hostapptest::Sample;

// Quiet, with the plug-in's bundle loaded.
Result RunHost(const std::string& args) {
  // The bundle's path goes last, after the options, in quotes of its own so that a path with
  // spaces stays one argument.
  return hostapptest::RunHost("-q " + args + " '" + EDGELOFT_BUNDLE_PATH + "'");
}

class FinishingApp : public hostapptest::ScratchFolderTest {
 protected:
  FinishingApp() : ScratchFolderTest("edgehost-finish-") {}
  // The extra options come after --finish, and the host still applies them to the run: a --set
  // given here is checked before the action starts.
  std::string Finish(const std::string& extra) {
    return "--open '" + Sample("poster.xml") + "' --params '" + Sample("finishing.params") + "' --finish " +
           extra;
  }
};

// Returns the number of updates, or -1 when the output has no progress line, so that the callers'
// lower bounds fail on it. A line that reads 12 updates from 20 to 100 of 100 gives 12. The checks
// on the way want the progress to begin at 20 or later and to end at its full 100.
int Updates(const std::string& output) {
  std::smatch m;
  std::regex re("progress: \"[^\"]*\", ([0-9]+) updates from ([0-9]+) to ([0-9]+) of ([0-9]+)");
  if (!std::regex_search(output, m, re)) return -1;
  EXPECT_GE(std::stoi(m[2]), 20);
  EXPECT_EQ(m[3], "100");
  EXPECT_EQ(m[4], "100");
  return std::stoi(m[1]);
}

} // namespace

TEST_F(FinishingApp, PosterGetsItsBleedMarksAndGrommetsAndAGrownCropBox) {
  Result r = RunHost(Finish("--save '" + Out("poster.xml") + "' --png '" + Out("poster.png") + "' --pdf '" +
                            Out("poster.pdf") + "'"));
  ASSERT_EQ(r.status, 0) << r.output;
  // The exit status is the host's; this line carries the action's own result, so both are checked.
  EXPECT_NE(r.output.find("finishing: 0"), std::string::npos) << r.output;
  EXPECT_GT(Updates(r.output), 1) << r.output;

  auto original = edgehost::loadDocument(Sample("poster.xml"));
  auto finished = edgehost::loadDocument(Out("poster.xml"));
  // The layers are read by index below, so a wrong count has to stop the test here.
  ASSERT_EQ(finished->layerCount(), original->layerCount() + 1);
  const edgehost::Art* top = finished->layerAt(0);
  EXPECT_EQ(top->layer().title, "Edgeloft");
  std::vector<std::string> sublayers;
  // Layers are listed from the top down: the grommets lie over the marks, and the marks over the
  // bleed.
  for (auto* l = Document::firstChildLayer(top); l; l = Document::nextLayer(l))
    sublayers.push_back(l->layer().title);
  EXPECT_EQ(sublayers, (std::vector<std::string>{"Grommets", "Marks", "Bleed"}));
  ASSERT_TRUE(finished->cropBox);
  // The trim box is 612 by 792 points, and the crop box grows by 9 points on each side: 612 + 9 =
  // 621 and 792 + 9 = 801.
  EXPECT_EQ(*finished->cropBox, (edgehost::Rect{-9, -9, 621, 801}));

  // Everything else is as it was.
  Document rest = *finished;
  // Both changes are taken back on a copy. The layer to remove is looked up in that copy, because
  // the pointer held in top belongs to the other document.
  rest.remove(rest.layerAt(0));
  rest.cropBox = original->cropBox;
  EXPECT_EQ(Document::describeDifference(rest, *original), "");

  QImage png(QString::fromStdString(Out("poster.png")));
  // Without --ppi a pixel is one point, so the picture is the crop box: 621 + 9 = 630 by 801 + 9 =
  // 810.
  ASSERT_EQ(png.size(), QSize(630, 810));
  QRgb bleed = png.pixel(4, 404); // left bleed, away from every mark
  EXPECT_NEAR(qRed(bleed), 217, 1);
  EXPECT_NEAR(qGreen(bleed), 51, 1);
  EXPECT_NEAR(qBlue(bleed), 89, 1);
  EXPECT_TRUE(fs::file_size(Out("poster.pdf")) > 1000);
}

TEST_F(FinishingApp, CancelAtTheFirstAMiddleAndTheLastUpdateLeavesTheDocumentAsItWas) {
  // An uncancelled run comes first, to learn how many updates there are; the cancelled runs rely
  // on the count being the same for them.
  Result full = RunHost(Finish(""));
  ASSERT_EQ(full.status, 0) << full.output;
  int updates = Updates(full.output);
  // A missing progress line (-1) stops the test here, before it could become an update number.
  // With 12 updates the runs below are cancelled at 1, 6 and 12.
  ASSERT_GT(updates, 2) << full.output;
  auto original = edgehost::loadDocument(Sample("poster.xml"));
  for (int at : {1, updates / 2, updates}) {
    SCOPED_TRACE(at);
    // A file for each run, so that a run that saves nothing cannot pass on the file of the one
    // before.
    std::string saved = Out("cancelled-" + std::to_string(at) + ".xml");
    Result r = RunHost(Finish("--cancel-at " + std::to_string(at) + " --save '" + saved + "'"));
    EXPECT_EQ(r.status, 0) << r.output; // a cancelled run ends normally
    EXPECT_NE(r.output.find("cancelled at update " + std::to_string(at)), std::string::npos) << r.output;
    EXPECT_EQ(Document::describeDifference(*edgehost::loadDocument(saved), *original), "");
  }
}

TEST_F(FinishingApp, AMirroredPosterLeavesNothingBehindAndReloadsToTheSamePicture) {
  Result r = RunHost("--open '" + Sample("poster.xml") + "' --params '" + Sample("finishing.params") +
                     "' --set bleed_fill_style=1 --finish --live-objects --save '" + Out("mirrored.xml") +
                     "' --png '" + Out("finished.png") + "' --ppi 50");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("finishing: 0"), std::string::npos) << r.output;
  // The whole line is matched, so a single object left over of one of the four kinds fails the
  // test.
  EXPECT_NE(r.output.find("live host objects: 0 art sets, 0 memory blocks, 0 style parsers, 0 art outside"),
            std::string::npos)
      << r.output;
  const auto finished = edgehost::loadDocument(Out("mirrored.xml"));
  std::vector<std::string> bands;
  for (auto* l = Document::firstChildLayer(finished->layerAt(0)); l; l = Document::nextLayer(l))
    if (l->layer().title == "Bleed")
      for (auto* band = Document::firstChildLayer(l); band; band = Document::nextLayer(band))
        bands.push_back(band->layer().title);
  // The exact list is compared: a leftover beside the eight bands, or a band under another title,
  // would show up here.
  EXPECT_EQ(bands, std::vector<std::string>(8, "<Group>"));

  // This run has no --finish: it draws the saved file as it stands, at the same 50 ppi, so that
  // the two pictures can be compared pixel by pixel.
  Result again = RunHost("--open '" + Out("mirrored.xml") + "' --png '" + Out("reloaded.png") + "' --ppi 50");
  ASSERT_EQ(again.status, 0) << again.output;
  const QImage before(QString::fromStdString(Out("finished.png")));
  // Two null images compare equal, so without this check a pair of unreadable files would pass.
  ASSERT_FALSE(before.isNull());
  EXPECT_TRUE(before == QImage(QString::fromStdString(Out("reloaded.png"))));
}

TEST_F(FinishingApp, AValueTheDialogCouldNotGiveIsRefusedByNameBeforeTheRun) {
  struct Case {
    std::string setting;
    const char* says;
  };
  // Most values lie just past an end of their range, some in another unit: 8.51in is 612.72 points
  // against a limit of 612, and 20.01in is 1440.72 against 1440.
  const Case cases[] = {
      {"bleed_top_offset=-100in", "bleed_top_offset takes 0 up to the trim box's height, 792 points"},
      {"bleed_top_offset=792.1", "bleed_top_offset takes 0 up to the trim box's height, 792 points"},
      {"bleed_right_offset=8.51in", "bleed_right_offset takes 0 up to the trim box's width, 612 points"},
      {"bleed_fill_style=4",
       "bleed_fill_style takes 0 (coloured), 1 (mirrored), 2 (stretched edge) or 3 (none)"},
      {"bleed_fill_color_1=1.01", "bleed_fill_color_1 takes 0 to 1"},
      {"grommet_color_3=-0.5", "grommet_color_3 takes 0 to 1"},
      {"grommet_size=-1", "grommet_size takes 0 to 20 in (1440 points)"},
      {"grommet_size=20.01in", "grommet_size takes 0 to 20 in (1440 points)"},
      {"grommet_left_inset=-1mm", "grommet_left_inset takes 0 to 20 in (1440 points)"},
      {"grommet_left_inset=1441", "grommet_left_inset takes 0 to 20 in (1440 points)"},
      {"grommet_bottom_spacing=-2", "grommet_bottom_spacing takes 0 to 1000 in (72000 points)"},
      {"grommet_bottom_spacing=1000.1in", "grommet_bottom_spacing takes 0 to 1000 in (72000 points)"},
      {"grommet_top_spacing_style=2", "grommet_top_spacing_style takes 0 (by spacing) or 1 (by number)"},
      {"grommet_right_number=1", "grommet_right_number takes 2 to 1000"},
      {"grommet_right_number=1001", "grommet_right_number takes 2 to 1000"},
      {"scale=0", "scale takes 1 to 36"},
      {"scale=1e-30", "scale takes 1 to 36"},
      {"scale=0.99", "scale takes 1 to 36"},
      {"scale=36.5", "scale takes 1 to 36"},
  };
  for (const Case& c : cases) {
    Result r = RunHost(Finish("--set " + c.setting + " --save '" + Out("refused.xml") + "'"));
    EXPECT_EQ(r.status, 2) << c.setting << "\n" << r.output;
    const std::string value = c.setting.substr(c.setting.find('=') + 1);
    // The message repeats the setting and its value as they were typed: for scale=0 it ends in:
    // scale takes 1 to 36, not "0".
    EXPECT_NE(r.output.find("--set \"" + c.setting + "\": " + c.says + ", not \"" + value + "\""),
              std::string::npos)
        << r.output;
    // The cases share this file name and nothing deletes the file between them, so one that was
    // written would fail the later cases too.
    EXPECT_FALSE(fs::exists(Out("refused.xml"))) << c.setting;
  }
  // A parameter file's line says where it is.
  std::ofstream(Out("bad.params")) << "bleed_add_top = true\nbleed_bottom_offset = -0.5in\n";
  // The stream that wrote the file was a temporary, closed at the end of its statement, so the
  // file is complete when the host reads it.
  Result r = RunHost("--open '" + Sample("poster.xml") + "' --params '" + Out("bad.params") + "' --finish");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(Out("bad.params") + ":2: bleed_bottom_offset takes 0 up to"), std::string::npos)
      << r.output;
  // A byte order mark an editor puts first is no part of the first line.
  std::ofstream(Out("bom.params")) << "\xEF\xBB\xBF# a comment\nbleed_bottom_offset = -0.5in\n";
  r = RunHost("--open '" + Sample("poster.xml") + "' --params '" + Out("bom.params") + "' --finish");
  EXPECT_NE(r.output.find(Out("bom.params") + ":2: bleed_bottom_offset takes 0 up to"), std::string::npos)
      << r.output;

  // The edges of every range are the dialog's own, and are taken.
  r =
      RunHost(Finish("--set bleed_top_offset=11in --set bleed_left_offset=612 --set bleed_fill_color_0=0 "
                     "--set bleed_fill_color_1=1 --set grommet_size=0 --set grommet_top_inset=20in "
                     "--set grommet_left_spacing=1000in --set grommet_bottom_spacing_style=1 "
                     "--set grommet_bottom_number=1000 --set scale=36"));
  // 11in is the trim height of 792 points, 20in is 1440 and 1000in is 72000, each exactly on its
  // limit.
  EXPECT_EQ(r.status, 0) << r.output;
}

// The application's style: the menu bar's extension arrow is the base
// style's own picture, read without the image format plugins; every other
// icon is the base style's.
#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>

#include "TriviaStyle.h"

namespace {

QImage Drawn(const QIcon& icon, int size)
{
    // Converted to one pixel format so that pictures from either style compare by their pixels
    // alone.
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct TArrowCase {
    const char* name;
    QStyle::StandardPixmap icon;
    Qt::LayoutDirection direction;
};

class TriviaStyleIcons : public testing::TestWithParam<TArrowCase> {};

TEST_P(TriviaStyleIcons, AreTheBaseStylesPictures)
{
    const TArrowCase& c = GetParam();
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    // Separate Fusion instances, so the expected icons never pass through the style under test.
    TTriviaStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOption option;
    // The extension arrow is checked in both layout directions.
    option.direction = c.direction;
    const QIcon expected = base->standardIcon(c.icon, &option);
    const QIcon shown = style.standardIcon(c.icon, &option);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.availableSizes(), expected.availableSizes());
    // Equal sizes and equal pixels at each of four sizes.
    for (const int size : {8, 16, 24, 32})
        EXPECT_EQ(Drawn(shown, size), Drawn(expected, size)) << "at " << size << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Cases, TriviaStyleIcons,
                         testing::Values(TArrowCase{"ExtensionArrow", QStyle::SP_ToolBarHorizontalExtensionButton,
                                                    Qt::LeftToRight},
                                         TArrowCase{"ExtensionArrowRightToLeft",
                                                    QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft},
                                         TArrowCase{"OtherIconsPassThrough", QStyle::SP_DialogOkButton,
                                                    Qt::LeftToRight}),
                         [](const testing::TestParamInfo<TArrowCase>& info) { return info.param.name; });

TEST(ReadPng, ReadsPicturesAndRefusesWhatIsNoPng)
{
    // A picture from the resources reads at its own 16 by 16 size.
    EXPECT_EQ(ReadPng(QStringLiteral(":/icons/quembar-trivia-16.png")).size(), QSize(16, 16));
    // A path that does not exist gives a null image.
    EXPECT_TRUE(ReadPng(QStringLiteral(":/no/such/picture.png")).isNull());
    // A picture of another format under a PNG's name is not handed to that format's reader.
    QTemporaryDir dir;
    QFile svg(dir.filePath(QStringLiteral("drawing.png")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // SVG content under a .png name must come back null rather than be drawn.
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16"/></svg>)");
    svg.close();
    EXPECT_TRUE(ReadPng(svg.fileName()).isNull());
}

}  // namespace

// The menus' label tables and the choice lists of the list editors, byte for byte as
// the main terminal program's users know them (blanks included).
#include "setup/menus/editors.h"

#include "setup/core/config_record.h"

constexpr LabelTable<12> ModemLabels =
    MakeLabels(u8" 사용   포트", u8" 전송   속도", u8" 패리티 비트", u8" 데이터 비트", u8" 정지   비트",
               u8" 전화   종류", u8" 초기화 명령", u8" 글쇠   지연", u8" 보내기 지연",
               WithMarkGlyph(u8" 정지신호 "), WithMarkGlyph(u8" 엮어걸기 "), WithMarkGlyph(u8" 전화끊기 "));
constexpr LabelTable<11> FileLabels =
    MakeLabels(u8" 한자글꼴이름", u8" 한자출력방법", u8" 받기    목록", u8" 백업  만들기", u8" 파일  확장자",
               u8" 커서    모양", u8" 글틀커서모양", u8" 오다미시작은", u8"  CR/LF  변환", u8" 저장    하기",
               u8" 하지    말기");
constexpr LabelTable<14> MiscLabels =
    MakeLabels(u8" 한글   자판", u8" 한글    꼴", u8" 영문    꼴", u8" 저쪽   한글", u8" 프린터 모듈",
               u8" 터미날 선택", u8"전화대기시간", u8"사용자  전송", u8"보내기  방법", u8" 받기   방법",
               u8" 마우스 사용", u8" 마우스 + CR", u8" 자판 delay ", u8" 자판 speed ");
constexpr LabelTable<10> ColourLabels =
    MakeLabels(u8" 브가 글자색", u8" 브가 배경색", u8" 도움말 글자", u8" 도움말 배경", u8" 풀다운 글자",
               u8" 풀다운 배경", u8" 글틀 글자색", u8" 글틀 배경색", u8" 채팅선 글자", u8" 채팅선 배경");

// The time settings end in the special glyph's two bytes.
static_assert(ModemLabels.slots[9][10] == '\xD4' && ModemLabels.slots[9][11] == '\xA8' &&
              ModemLabels.slots[11][12] == 0);

constexpr LabelTable<4> PortNames = MakeLabels(u8"    COM1", u8"    COM2", u8"    COM3", u8"    COM4");
static_assert(SlotLengthsAre(PortNames, {8, 8, 8, 8}));
constexpr LabelTable<12> SpeedNames = MakeLabels(
    u8"      1200", u8"      2400", u8"      4800", u8"      9600", u8"     19200", u8"     38400",
    u8"     57600", u8"    115200", u8"       110", u8"       150", u8"       300", u8"       600");
static_assert(SlotLengthsAre(SpeedNames, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
constexpr LabelTable<3> ParityNames = MakeLabels(u8" 짝수 (Even)", u8" 홀수 ( Odd)", u8" 없음 (None)");
static_assert(SlotLengthsAre(ParityNames, {12, 12, 12}));
constexpr LabelTable<2> DataBitsNames = MakeLabels(u8"  7 비트", u8"  8 비트");
static_assert(SlotLengthsAre(DataBitsNames, {8, 8}));
constexpr LabelTable<2> StopBitsNames = MakeLabels(u8"  1 비트", u8"  2 비트");
static_assert(SlotLengthsAre(StopBitsNames, {8, 8}));
constexpr LabelTable<2> DialTypeNames = MakeLabels(u8"  기 계 식", u8"  전 자 식");
static_assert(SlotLengthsAre(DialTypeNames, {10, 10}));
constexpr LabelTable<2> BackupNames = MakeLabels(u8"  안 만 듦", u8"  만    듦");
static_assert(SlotLengthsAre(BackupNames, {10, 10}));
constexpr LabelTable<3> KeyboardNames = MakeLabels(u8"두벌식 자판", u8"세벌식 자판", u8"세벌 NO-Sft");
static_assert(SlotLengthsAre(KeyboardNames, {11, 11, 11}));
constexpr LabelTable<3> HangulFontNames = MakeLabels(u8"  굵은체", u8"  세벌식체", u8"  안상수체");
static_assert(SlotLengthsAre(HangulFontNames, {8, 10, 10}));
constexpr LabelTable<4> LatinFontNames =
    MakeLabels(u8"  명조체", u8"  굵은고딕", u8"  진로만체", u8"  신명조체");
static_assert(SlotLengthsAre(LatinFontNames, {8, 10, 10, 10}));
constexpr LabelTable<8> RemoteCodeNames =
    MakeLabels(u8" 상용  조합형", u8" 삼성  조합형", u8" 금성  조합형", u8"옛 KS  조합형", u8"도깨비 조합형",
               u8"7 비트 완성형", u8"KS5601 완성형", u8" 영문  전용  ");
static_assert(SlotLengthsAre(RemoteCodeNames, {13, 13, 13, 13, 13, 13, 13, 13}));
constexpr LabelTable<3> TerminalNames = MakeLabels(u8"   VT100  ", u8"   VT220  ", u8"   FS220-b");
static_assert(SlotLengthsAre(TerminalNames, {10, 10, 10}));
constexpr LabelTable<5> CursorNames =
    MakeLabels(u8" 커서  없음  ", u8" 블럭  반짝임", u8" 블럭  고정  ", u8" 밑줄  반짝임", u8" 밑줄  고정  ");
static_assert(SlotLengthsAre(CursorNames, {13, 13, 13, 13, 13}));
constexpr LabelTable<2> CrModeNames = MakeLabels(u8" <CR>로 동작 ", u8" <CR> + <LF> ");
static_assert(SlotLengthsAre(CrModeNames, {13, 13}));
constexpr LabelTable<2> StartModeNames = MakeLabels(u8" 그냥 시작함 ", u8" 빨리 시작함 ");
static_assert(SlotLengthsAre(StartModeNames, {13, 13}));
constexpr LabelTable<2> MouseNames = MakeLabels(u8" 사용 안한다 ", u8" 사용 합니다 ");
static_assert(SlotLengthsAre(MouseNames, {13, 13}));
constexpr LabelTable<2> MouseCrNames = MakeLabels(u8" 그냥 보낸다 ", u8" CR을 붙인다 ");
static_assert(SlotLengthsAre(MouseCrNames, {13, 13}));
constexpr LabelTable<2> HanjaConvertNames = MakeLabels(u8" 변환 안한다 ", u8" 변환 합니다 ");
static_assert(SlotLengthsAre(HanjaConvertNames, {13, 13}));
constexpr LabelTable<16> ColourNames =
    MakeLabels(u8"  검정색", u8"  파란색", u8"  초록색", u8"  하늘색", u8"  빨강색", u8"  주황색",
               u8"   갈색", u8"  밝은회색", u8"   회색", u8"  밝은파랑", u8"  연두색", u8"  밝은하늘",
               u8"  밝은빨강", u8"  밝은주황", u8"  노란색", u8"  흰색");
static_assert(SlotLengthsAre(ColourNames, {8, 8, 8, 8, 8, 8, 7, 10, 7, 10, 8, 10, 10, 10, 8, 6}));

const char* LabelOrBlank(const char* labels, int16_t count, int16_t value) {
  int16_t index = ListIndexOrNone(value, count);
  return index < 0 ? "" : labels + LabelSlotSize * index;
}

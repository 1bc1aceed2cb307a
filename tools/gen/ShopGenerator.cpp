/*
 * Fills a shop database with one recorded year of invented but consistent trading, all from a
 * single seed: goods, guides, members, sales with their lines, recharges and point conversions.
 * Generator::run first builds goods, guides and members in memory. It then replays the year sale
 * by sale in time order, writing sales and sale lines as it goes while member balances, uses,
 * points and goods' sold counts build up. Only afterwards does it write the goods, members,
 * recharges and conversions, whose values depend on that replay. Every random choice comes from
 * one Rng, so the order of the draws fixes the output, and reordering any step changes the shop a
 * seed gives. generateShop runs the whole generator inside one transaction and returns its counts.
 */
#include "gen/ShopGenerator.h"

#include "core/Database.h"
#include "core/HzSpell.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace gen {

namespace {

// Seconds per day. Times throughout are seconds from day 0's midnight, so dividing by this gives
// the day index.
constexpr int kDaySeconds = 86400;
// The recorded year always has 365 days ending on lastDay, leap year or not. Calendar and the
// per-day tables in saleTimes are sized by it.
constexpr int kYearDays = 365;
// Members joined during the recorded year and the four years before it; what happened on their
// cards before the year is not part of the file (as after clearing the record tables).
constexpr int kRegistrationDays = 5 * 365;
// A card's expiry is its registration day plus this many days, four 365-day years, as written by
// writeMembers.
constexpr int kValidityDays = 1460;
// First opening hour. Hours adds its drawn hour index to it, and timeBefore never places a counter
// record before it on the sale's day.
constexpr int kOpeningHour = 8;

// Every generated sale, sale line, recharge and conversion carries this operator name.
const QString kOperator = QStringLiteral("系统管理员");
// Card number written on sales made without a member.
const QString kNoCard = QStringLiteral("无卡会员消费");

// The order of the enumerators must match the texts in kindText, which indexes by the enumerator's
// value.
enum class SaleKind { ByAmount, ByCart, ByUses };

// Returns the stored text of a sale kind by its enumerator value; ByCart, value 1, gives the
// second text.
const QString& kindText(SaleKind kind) {
    static const QString texts[] = {QStringLiteral("手工结算"), QStringLiteral("商品结算"),
                                    QStringLiteral("次数结算")};
    return texts[int(kind)];
}

// Own integer and real draws on top of mt19937: the standard distributions differ between
// library implementations, and a seed must give the same shop everywhere.
class Rng {
public:
    explicit Rng(quint32 seed)
        : engine_(seed) {}
    // Scales a 32-bit draw to [0, n) by multiplying and keeping the high 32 bits, without a
    // modulo. A draw of 2^31 with n = 10 gives 5. Zero or negative n yields 0.
    int below(int n) { return n <= 0 ? 0 : int((quint64(engine_()) * quint64(n)) >> 32); }
    // Inclusive at both ends: between(30, 600) can give 30 and 600.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // Uniform in [0, 1), since even the largest draw divided by 2^32 stays below 1.
    double unit() { return engine_() / 4294967296.0; }
    bool chance(double p) { return unit() < p; }
    // A standard normal draw by the Box–Muller transform.
    double normal() {
        // Shifting by one and dividing by 2^32 + 1 keeps u1 strictly above zero, so the logarithm
        // below stays finite.
        const double u1 = (engine_() + 1.0) / 4294967297.0;
        const double u2 = unit();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }
    QChar charOf(const QString& pool) { return pool.at(below(int(pool.size()))); }
    const QString& of(const QStringList& list) { return list.at(below(int(list.size()))); }
    // n random decimal digits. A non-zero first replaces the first digit, so digits(8, '3') always
    // starts with 3; callers use this to avoid leading zeros.
    QString digits(int n, char first = 0) {
        char buf[32];
        for (int i = 0; i < n; ++i)
            buf[i] = char('0' + below(10));
        if (first)
            buf[0] = first;
        return QString::fromLatin1(buf, n);
    }

private:
    // The output of mt19937 itself is fixed by the C++ standard, unlike the distributions, so only
    // raw engine values are used.
    std::mt19937 engine_;
};

// Indexes drawn by weight; pick(count) draws only among the first count entries.
class Weighted {
public:
    // Each weight extends the running total, so cumulative_ holds prefix sums: weights 1, 3, 2
    // give 1, 4, 6.
    void add(double weight) {
        total_ += weight;
        cumulative_.push_back(total_);
    }
    int size() const { return int(cumulative_.size()); }
    // Draws u below the prefix sum at count and takes the first entry whose prefix sum exceeds it.
    // With prefix sums 1, 4, 6 and count 3, u = 2.5 picks index 1, so each index wins in
    // proportion to its weight. The min guards against rounding at the top. count must be at least
    // 1.
    int pick(Rng& rng, int count) const {
        const double u = rng.unit() * cumulative_[count - 1];
        const auto it = std::upper_bound(cumulative_.begin(), cumulative_.begin() + count, u);
        return std::min(int(it - cumulative_.begin()), count - 1);
    }
    int pick(Rng& rng) const { return pick(rng, size()); }

private:
    std::vector<double> cumulative_;
    double total_ = 0;
};

// Splits the space-separated word lists below, dropping empty parts left by doubled spaces.
QStringList words(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Amounts are kept in integer cents and become yuan only when bound to a query: 1290 gives 12.9.
double yuan(qint64 cents) {
    return double(cents) / 100.0;
}

// Writes v as two ASCII digits; v must lie in 0–99. A value of 9 gives "09".
void put2(char* p, int v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}

// Division rounding toward minus infinity for positive b, so times before the year fall on
// negative days. floorDiv(-1, 86400) is -1, where plain division would give 0.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The recorded year: day 0 is lastDay - 364, and a time is seconds from day 0's midnight
// (negative before the year). Texts are built by hand: a million rows need them.
class Calendar {
public:
    // Precomputes the "YYYY-MM-DD" characters and texts of all 365 days, so formatting a row only
    // copies them.
    explicit Calendar(const QDate& lastDay)
        : first_(lastDay.addDays(-(kYearDays - 1))) {
        for (int d = 0; d < kYearDays; ++d) {
            chars_.push_back(dateChars(first_.addDays(d)));
            dateTexts_.push_back(QString::fromLatin1(chars_.back().data(), 10));
        }
    }
    // Date of time t, also for negative times before the year.
    QDate dayOf(int t) const { return first_.addDays(floorDiv(t, kDaySeconds)); }
    // Only for times within the year. t / kDaySeconds indexes the table directly, so t must not be
    // negative.
    const QString& dateText(int t) const { return dateTexts_[size_t(t / kDaySeconds)]; }
    // Produces "YYYY-MM-DD HH:MM:SS". Days outside the year, such as registrations before it, are
    // formatted on the fly. For example, t = -3600 gives day -1 and s = 82800, so 23:00:00 on the
    // day before the year.
    QString dateTimeText(int t) const {
        char buf[19];
        const int day = floorDiv(t, kDaySeconds);
        const std::array<char, 10> date =
            day >= 0 && day < kYearDays ? chars_[size_t(day)] : dateChars(first_.addDays(day));
        std::copy(date.begin(), date.end(), buf);
        const int s = t - day * kDaySeconds;
        buf[10] = ' ';
        put2(buf + 11, s / 3600);
        buf[13] = ':';
        put2(buf + 14, s / 60 % 60);
        buf[16] = ':';
        put2(buf + 17, s % 60);
        return QString::fromLatin1(buf, 19);
    }
    // "YYYYMMDDHHMMSS" and five digits, for a time within the year.
    QString transactionId(int t, int suffix) const {
        // For example, t = 90061 falls on day 1 at 01:01:01, and suffix 42 fills the last five
        // places as 00042.
        char buf[19];
        // Takes the date characters without the dashes: the year from places 0–3, the month from
        // 5–6 and the day from 8–9.
        const std::array<char, 10>& d = chars_[size_t(t / kDaySeconds)];
        std::copy(d.begin(), d.begin() + 4, buf);
        std::copy(d.begin() + 5, d.begin() + 7, buf + 4);
        std::copy(d.begin() + 8, d.begin() + 10, buf + 6);
        const int s = t % kDaySeconds;
        put2(buf + 8, s / 3600);
        put2(buf + 10, s / 60 % 60);
        put2(buf + 12, s % 60);
        // Writes the suffix from the last place backwards and pads it with zeros; only its five
        // lowest digits fit.
        for (int i = 18; i >= 14; --i, suffix /= 10)
            buf[i] = char('0' + suffix % 10);
        return QString::fromLatin1(buf, 19);
    }

private:
    // Handles four-digit years only: the century and the year within it are written as two pairs.
    static std::array<char, 10> dateChars(const QDate& d) {
        std::array<char, 10> c{};
        put2(c.data(), d.year() / 100);
        put2(c.data() + 2, d.year() % 100);
        c[4] = '-';
        put2(c.data() + 5, d.month());
        c[7] = '-';
        put2(c.data() + 8, d.day());
        return c;
    }

    QDate first_;
    // chars_ keeps the raw characters for dateTimeText and transactionId. dateTexts_ keeps the
    // same dates as ready QStrings for dateText.
    std::vector<std::array<char, 10>> chars_;
    std::vector<QString> dateTexts_;
};

// rate multiplies list prices for members of the category, so 0.9 is ten percent off. share is the
// weight by which new members fall into it.
struct MemberCategory {
    QString name;
    double rate;
    double share;
};

// 普通会员 is delivered with the file; the others are added.
const std::vector<MemberCategory>& memberCategories() {
    // The shares add up to 1.0. The first entry, with rate 1.0, is the one writeCategories skips.
    static const std::vector<MemberCategory> list{{QStringLiteral("普通会员"), 1.0, 0.60},
                                                  {QStringLiteral("银卡会员"), 0.95, 0.22},
                                                  {QStringLiteral("金卡会员"), 0.9, 0.12},
                                                  {QStringLiteral("钻石会员"), 0.8, 0.06}};
    return list;
}

// One category of goods. A goods name combines an optional prefix, an item and a spec, and its
// price is drawn between minPrice and maxPrice yuan.
struct GoodsKind {
    QString category;
    QStringList items;
    QStringList specs;
    QStringList units;
    double minPrice;
    double maxPrice;
};

// Eight categories; makeGoods draws each goods' category uniformly among them.
const std::vector<GoodsKind>& goodsKinds() {
    static const std::vector<GoodsKind> list{
        {QStringLiteral("饮料"),
         words(
             QStringLiteral("矿泉水 纯净水 绿茶 红茶 冰红茶 可乐 雪碧 橙汁 苹果汁 椰汁 酸梅汤 乌龙茶 柠檬茶 "
                            "苏打水 运动饮料 凉茶 豆奶 酸奶 纯牛奶 咖啡")),
         words(QStringLiteral("250ml 330ml 500ml 550ml 1L 1.5L")), words(QStringLiteral("瓶 罐 盒")), 2, 12},
        {QStringLiteral("休闲零食"),
         words(QStringLiteral("薯片 饼干 巧克力 牛肉干 瓜子 花生 开心果 锅巴 蛋糕 面包 果冻 糖果 海苔 辣条 "
                              "山楂片 葡萄干 核桃 杏仁 话梅 鱿鱼丝")),
         words(QStringLiteral("50g 100g 150g 200g 250g 500g")), words(QStringLiteral("袋 包 盒")), 3, 40},
        {QStringLiteral("粮油调味"),
         words(QStringLiteral("大米 面粉 挂面 花生油 菜籽油 玉米油 酱油 香醋 料酒 白糖 食盐 鸡精 蚝油 豆瓣酱 "
                              "小米 绿豆 红豆 香油")),
         words(QStringLiteral("500g 1kg 2.5kg 5kg 500ml 1.8L 5L")), words(QStringLiteral("袋 瓶 桶")), 3,
         120},
        {QStringLiteral("日用百货"),
         words(
             QStringLiteral("抽纸 卷纸 湿巾 牙膏 牙刷 洗衣液 洗衣粉 洗洁精 垃圾袋 保鲜膜 毛巾 拖鞋 衣架 电池 "
                            "雨伞 香皂 洗手液 纸杯")),
         words(QStringLiteral("小号 中号 大号 3包装 6包装 10只装 家庭装")),
         words(QStringLiteral("包 瓶 个 支 条 把")), 3, 60},
        {QStringLiteral("个人护理"),
         words(QStringLiteral("洗发水 护发素 沐浴露 洗面奶 面霜 护手霜 爽肤水 身体乳 防晒霜 剃须刀 漱口水 "
                              "润唇膏")),
         words(QStringLiteral("50g 100ml 200ml 400ml 750ml 旅行装")), words(QStringLiteral("瓶 支 盒")), 10,
         150},
        {QStringLiteral("酒水"), words(QStringLiteral("啤酒 纯生啤酒 白酒 黄酒 红酒 米酒 果酒 老窖")),
         words(QStringLiteral("330ml 500ml 750ml 6罐装 12瓶装")), words(QStringLiteral("瓶 罐 箱")), 4, 400},
        {QStringLiteral("文具"),
         words(QStringLiteral("中性笔 铅笔 笔记本 橡皮 文件夹 胶带 订书机 荧光笔 便利贴 计算器 直尺 剪刀")),
         words(QStringLiteral("黑色 蓝色 红色 A4 A5 10支装")), words(QStringLiteral("支 本 个 盒 把")), 1,
         60},
        {QStringLiteral("生鲜果蔬"),
         words(QStringLiteral("苹果 香蕉 橙子 葡萄 西瓜 雪梨 猪肉 牛肉 鸡蛋 西红柿 黄瓜 土豆 白菜 胡萝卜")),
         words(QStringLiteral("500g 1kg 精品 散装 礼盒")), words(QStringLiteral("公斤 盒 袋 个")), 3, 80},
    };
    return list;
}

const QStringList& goodsPrefixes() {
    static const QStringList list =
        words(QStringLiteral("精选 特级 有机 经典 优选 进口 新品 臻品 特惠 家用"));
    return list;
}

struct City {
    QString name;
    QString areaCode;
    QString idRegion; // first six digits of a resident identity number issued there
    QStringList districts;
    QStringList roads;
};

// The shop is in one city; its members live there.
const std::vector<City>& cities() {
    // The generator draws one of these cities at construction and uses it for every member's
    // address, landline and identity number.
    static const std::vector<City> list{
        {QStringLiteral("杭州"), QStringLiteral("0571"), QStringLiteral("330106"),
         words(QStringLiteral("西湖区 拱墅区 上城区 滨江区 余杭区")),
         words(QStringLiteral("文三路 教工路 莫干山路 延安路 凤起路 江南大道 文一西路 古墩路"))},
        {QStringLiteral("南京"), QStringLiteral("025"), QStringLiteral("320106"),
         words(QStringLiteral("鼓楼区 玄武区 秦淮区 建邺区 江宁区")),
         words(QStringLiteral("中山路 汉中路 北京西路 珠江路 龙蟠路 太平南路"))},
        {QStringLiteral("成都"), QStringLiteral("028"), QStringLiteral("510104"),
         words(QStringLiteral("锦江区 青羊区 武侯区 成华区 金牛区")),
         words(QStringLiteral("春熙路 人民南路 蜀都大道 红星路 一环路 科华北路"))},
        {QStringLiteral("武汉"), QStringLiteral("027"), QStringLiteral("420106"),
         words(QStringLiteral("武昌区 江汉区 洪山区 汉阳区 江岸区")),
         words(QStringLiteral("解放大道 中山大道 珞喻路 武珞路 建设大道 中南路"))},
        {QStringLiteral("长沙"), QStringLiteral("0731"), QStringLiteral("430102"),
         words(QStringLiteral("芙蓉区 天心区 岳麓区 开福区 雨花区")),
         words(QStringLiteral("五一大道 芙蓉中路 劳动路 韶山路 麓山南路 湘江中路"))},
    };
    return list;
}

// Chinese names: surnames by how common they are, given names of one or two characters.
class NameMaker {
public:
    // Builds the surname table in list order, so the first twenty surnames take the kTop shares.
    NameMaker() {
        const QStringList common = words(QStringLiteral(
            "王 李 张 刘 陈 杨 黄 赵 吴 周 徐 孙 马 朱 胡 郭 何 高 林 罗 郑 梁 谢 宋 唐 许 韩 冯 邓 曹 彭 曾 "
            "肖 "
            "田 董 袁 潘 于 蒋 蔡 余 杜 叶 程 苏 魏 吕 丁 任 沈 姚 卢 姜 崔 钟 谭 陆 汪 范 金 石 廖 贾 夏 韦 "
            "付 "
            "方 白 邹 孟 熊 秦 邱 江 尹 薛 闫 段 雷 侯 龙 史 陶 黎 贺 顾 毛 郝 龚 邵 万 钱 严 覃 武 戴 莫 孔 "
            "向 汤 欧阳 司马 诸葛"));
        // Shares of the twenty most frequent, in percent; the rest are rarer.
        static const double kTop[] = {7.1, 7.0, 6.7, 5.4, 4.5, 3.1, 2.2, 2.1, 2.0, 1.9,
                                      1.6, 1.5, 1.4, 1.3, 1.3, 1.1, 1.1, 1.0, 1.0, 0.9};
        for (int i = 0; i < common.size(); ++i) {
            surnames_ << common.at(i);
            // Surnames past the twentieth weigh 0.5 if single-character and 0.03 if compound. A
            // compound surname such as 欧阳 is therefore drawn about six percent as often as a rare
            // single one.
            weights_.add(i < 20 ? kTop[i] : common.at(i).size() > 1 ? 0.03 : 0.5);
        }
    }
    // Draws a surname by weight, then one given-name character, plus a second in seventy percent
    // of names, all from the pool for the sex. Repeats are possible; makeGuides retries on them.
    QString make(Rng& rng, bool male) const {
        const QString& pool = male ? male_ : female_;
        QString name = surnames_.at(weights_.pick(rng));
        name += rng.charOf(pool);
        if (rng.chance(0.7))
            name += rng.charOf(pool);
        return name;
    }

private:
    const QString male_ =
        QStringLiteral("伟强磊军勇杰涛斌超明刚平辉鹏华飞鑫波宇浩凯健俊帆帅旭宁龙林阳建国峰亮成志东文"
                       "博海晨轩然睿哲毅翔坤鸿天子一家振宏兴德永春");
    const QString female_ =
        QStringLiteral("芳娜敏静丽艳娟霞秀玲燕婷雪慧莹颖琳洁倩梅兰红萍蓉薇欣怡佳悦晶妍蕾婉思雨"
                       "涵梦诗语晓雅月彤琪璐露丹瑶云凤桂英珍美淑巧");
    QStringList surnames_;
    Weighted weights_;
};

// Opening hours 08:00-22:00, busiest at lunch and after work.
class Hours {
public:
    // Fourteen weights for the hours starting 08:00 through 21:00, so times end before 22:00. The
    // peaks fall at 12:00 and from 18:00 to 19:59.
    Hours() {
        for (double w : {0.3, 0.6, 0.9, 1.2, 1.3, 1.0, 0.8, 0.8, 0.9, 1.2, 1.5, 1.5, 1.1, 0.5})
            weights_.add(w);
    }
    // Adds the drawn hour index to the opening hour, then a uniform second within that hour. Index
    // 4 gives a time from 12:00:00 to 12:59:59, returned as 43200–46799.
    int secondOfDay(Rng& rng) const { return (kOpeningHour + weights_.pick(rng)) * 3600 + rng.below(3600); }

private:
    Weighted weights_;
};

// The state of one card while the year is replayed; it is written to Member after simulateYear.
struct MemberState {
    QString card;
    int registered; // time of registration
    // Index into memberCategories().
    int category;
    int last;           // time of the latest record on the card: the next one comes later
    qint64 balance = 0; // cents
    qint64 uses = 0;
    qint64 points = 0;
    bool lost = false;
};

// A goods in memory. sold adds up the quantities of the replay and decides the opening stock in
// writeGoods.
struct Goods {
    QString code;
    QString name;
    QString category;
    QString unit;
    QString barcode;
    qint64 price; // cents
    qint64 cost;
    qint64 sold = 0;
};

// One ChargeJlb row. money exceeds received when a promotion adds to the card, and uses is set
// only by a package purchase.
struct Charge {
    int time;
    int member;
    qint64 money; // cents added to the balance
    qint64 points;
    qint64 uses;
    qint64 received; // cents paid at the counter
};

// One BonusDhb row: the points taken off the card and the cents put on it.
struct Conversion {
    int time;
    int member;
    qint64 points;
    qint64 money;
};

// One line of a cart. goods indexes goods_, and finalPrice is the per-unit price after the member
// rate, in cents.
struct CartLine {
    int goods;
    qint64 quantity;
    qint64 finalPrice;
};

class Generator {
public:
    // The city is drawn here, as the first use of the seeded engine. rng_ is declared before
    // city_, so it is constructed first, and city_ refers into the static list from cities().
    Generator(core::Database& db, const ShopSize& size, quint32 seed, const QDate& lastDay)
        : db_(db)
        , size_(size)
        , rng_(seed)
        , calendar_(lastDay)
        , lastDay_(lastDay)
        , city_(cities()[size_t(rng_.below(int(cities().size())))]) {}

    // The order is fixed. Settings and the in-memory goods, guides and members must exist before
    // the year is replayed, and goods and members are written only after it, because their stock,
    // balances, uses and points come from the replay. The order also fixes the sequence of random
    // draws, so changing it changes the shop a seed produces.
    ShopReport run() {
        readSettings();
        makeGoods();
        makeGuides();
        makeMembers();
        writeCategories();
        writeGuides();
        simulateYear();
        writeGoods();
        writeMembers();
        writeCharges();
        writeConversions();
        return report_;
    }

private:
    // Reads the shop's point rate and conversion amount. With no Sys_Info row, both keep their
    // defaults, so no points are earned and conversions add nothing.
    void readSettings() {
        const core::RecordSet rs =
            core::Query(db_, QStringLiteral("select 积分比率, 兑换金额 from Sys_Info")).open();
        if (!rs.isEmpty()) {
            moneyPerPoint_ = core::Money::fromStored(rs.value(0, 0));
            pointValue_ = rs.value(0, 1).toDouble();
        }
    }

    // charged is in cents. Multiplying by kScale / 100 gives the Money units that wholeTimes
    // counts in.
    qint64 pointsFor(qint64 charged) const {
        // As the sale dialogs count them: whole points of the exact amount.
        if (moneyPerPoint_ <= core::Money())
            return 0;
        return core::Money::fromUnits(charged * (core::Money::kScale / 100)).wholeTimes(moneyPerPoint_);
    }

    // Each goods gets a sequential code from 100001, a uniformly drawn category, a name not shared
    // with earlier goods, a barcode no earlier goods has, a price and a cost.
    void makeGoods() {
        const auto& kinds = goodsKinds();
        QSet<QString> names;
        QSet<QString> barcodes;
        for (int i = 0; i < size_.goods; ++i) {
            const GoodsKind& kind = kinds[size_t(rng_.below(int(kinds.size())))];
            Goods g;
            g.code = QString::number(100001 + i);
            g.category = kind.category;
            g.unit = rng_.of(kind.units);
            // Allows up to twenty tries for an unused name. The loop runs at least once, since the
            // name starts empty.
            for (int tries = 0; tries < 20 && (g.name.isEmpty() || names.contains(g.name)); ++tries) {
                g.name = rng_.chance(0.5) ? rng_.of(goodsPrefixes()) : QString();
                g.name += rng_.of(kind.items);
                g.name += rng_.of(kind.specs);
            }
            // After twenty clashes, the index is appended so that the name differs from the one it
            // clashed with.
            if (names.contains(g.name))
                g.name += QString::number(i);
            names.insert(g.name);
            // The barcode is "69" plus ten random digits and a check digit, redrawn until no
            // earlier goods has it.
            do
                g.barcode = ean13(QStringLiteral("69") + rng_.digits(10));
            while (barcodes.contains(g.barcode));
            barcodes.insert(g.barcode);
            // Prices spread evenly on a log scale, with the endings shops use (4.50, 12.90).
            const double price = kind.minPrice * std::pow(kind.maxPrice / kind.minPrice, rng_.unit());
            // Under 10 yuan, the price is rounded to half yuan, at least 0.50: 4.30 gives
            // llround(8.6) = 9 halves, 450 cents. From 10 yuan it is whole yuan, half of the time
            // less 0.10: 12.60 gives 1300 or 1290 cents.
            g.price = price < 10 ? std::max<qint64>(50, std::llround(price * 2) * 50)
                                 : std::llround(price) * 100 - (rng_.chance(0.5) ? 10 : 0);
            // Cost is 55 to 85 percent of the price, rounded to cents.
            g.cost = std::llround(double(g.price) * (0.55 + 0.3 * rng_.unit()));
            goods_.push_back(g);
        }
        // A few goods sell far more than the rest.
        std::vector<int> rank(goods_.size());
        for (size_t i = 0; i < rank.size(); ++i)
            rank[i] = int(i);
        // The shuffled ranks give goods the weights 1/3, 1/4, 1/5 and so on, so the top seller is
        // drawn four times as often as the goods at rank 9, with weight 1/12.
        shuffle(rank);
        for (int r : rank)
            goodsPopularity_.add(1.0 / (r + 3));
    }

    // EAN-13 check digit. Digits at even positions count once and those at odd positions three
    // times, and the check digit brings the sum up to a multiple of ten: a sum of 87 gives 3.
    static QString ean13(const QString& twelve) {
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += (twelve.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
        return twelve + QChar(u'0' + (10 - sum % 10) % 10);
    }

    // A Fisher–Yates shuffle drawing from rng_, so the permutation follows the seed.
    template <class T> void shuffle(std::vector<T>& v) {
        for (int i = int(v.size()) - 1; i > 0; --i)
            std::swap(v[size_t(i)], v[size_t(rng_.below(i + 1))]);
    }

    // One guide per 2000 members on top of four, kept between 4 and 40: 10000 members give 9.
    // Names are redrawn until unique, and forty percent are men.
    void makeGuides() {
        const int count = std::clamp(4 + size_.members / 2000, 4, 40);
        QSet<QString> names;
        while (int(guides_.size()) < count) {
            const bool male = rng_.chance(0.4);
            const QString name = names_.make(rng_, male);
            if (names.contains(name))
                continue;
            names.insert(name);
            guides_.push_back({name, male});
        }
    }

    void makeMembers() {
        std::vector<int> registered(size_t(std::max(0, size_.members)));
        for (int& t : registered) {
            // Registration days run from -1460 to 364, the recorded year and the four before it. A
            // draw of 0 lands 1460 days before day 0. To the day's midnight is added a second
            // within opening hours.
            t = (rng_.below(kRegistrationDays) - (kRegistrationDays - kYearDays)) * kDaySeconds;
            t += hours_.secondOfDay(rng_);
        }
        // Sorting makes member indexes follow registration order. simulateYear relies on this to
        // admit members with a running counter and to draw only among the first ones registered.
        std::sort(registered.begin(), registered.end());
        Weighted categories;
        for (const MemberCategory& c : memberCategories())
            categories.add(c.share);
        // Cards are handed out in order, a spoilt one now and then.
        qint64 number = 80000000 + 1000 * rng_.below(10000);
        // Card numbers start at a random multiple of 1000 from 80000000 and rise with
        // registration: by one nine times in ten, otherwise by 2 to 5.
        for (int t : registered) {
            number += rng_.chance(0.9) ? 1 : rng_.between(2, 5);
            MemberState m;
            m.card = QString::number(number);
            m.registered = t;
            m.last = t;
            // The category is drawn by the categories' shares.
            m.category = categories.pick(rng_);
            // memberPopularity_ gets its entry right after this, so it stays index-aligned with
            // members_.
            members_.push_back(m);
            // Regulars and occasional customers.
            memberPopularity_.add(std::exp(1.2 * rng_.normal()));
        }
        // About one card in a hundred is reported lost.
        std::vector<int> order(members_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        shuffle(order);
        // Rounds to the nearest whole percent and gives at least one lost card when there are
        // members: 149 members give 1, and 150 give 2.
        const size_t lost = members_.empty() ? 0 : std::max<size_t>(1, (members_.size() + 50) / 100);
        for (size_t i = 0; i < lost; ++i)
            members_[size_t(order[i])].lost = true;
        report_.lostCards = qint64(lost);
    }

    // A record on the card a little before time t and after its latest one; false when there is
    // no room for it.
    bool timeBefore(MemberState& m, int t, int& at) {
        // t is a sale time, so not negative, and t - t % kDaySeconds is its day's midnight.
        const int opening = t - t % kDaySeconds + kOpeningHour * 3600;
        // Places the record 30 s to 10 min before the sale, but never before opening, and never at
        // or before the card's last record. With t at 08:02:00 and the card last used at 08:01:59,
        // the candidate is 08:02:00, equal to t, so there is no room.
        at = std::max({t - rng_.between(30, 600), opening, m.last + 1});
        if (at >= t)
            return false;
        // Advancing last keeps later records of the same sale, and the sale itself, strictly after
        // this one.
        m.last = at;
        return true;
    }

    // needed is in cents. The recharge is the first tier in whole yuan that covers it, stepped up
    // one tier forty percent of the time, at most 5000 yuan. A need of 25000 cents gives the 300
    // tier, or sometimes 500.
    void recharge(int member, int at, qint64 needed) {
        static const int kTiers[] = {100, 200, 300, 500, 800, 1000, 2000, 3000, 5000};
        constexpr int kLast = int(std::size(kTiers)) - 1;
        int i = 0;
        while (i < kLast && kTiers[i] * 100LL < needed)
            ++i;
        if (i < kLast && rng_.chance(0.4))
            ++i;
        const qint64 paid = kTiers[i] * 100LL;
        // Money on the card and money received start equal; only the promotions below separate
        // them.
        Charge c{at, member, paid, 0, 0, paid};
        // Promotions: 10 % more on the card for larger amounts, bonus points for the largest.
        if (kTiers[i] >= 500 && rng_.chance(0.3))
            c.money += paid / 10;
        // Bonus points are a tenth of the tier in yuan, so a 1000 recharge brings 100 points.
        if (kTiers[i] >= 1000 && rng_.chance(0.25))
            c.points = kTiers[i] / 10;
        apply(c);
    }

    void buyUses(int member, int at) {
        static const struct {
            int uses;
            int price;
        } kPackages[] = {{10, 280}, {20, 520}, {30, 720}};
        // Picks one of the three packages uniformly. The uses go on the card, and the package
        // price in cents is recorded as received.
        const auto& p = kPackages[rng_.below(3)];
        apply(Charge{at, member, 0, 0, p.uses, p.price * 100LL});
    }

    // Every charge goes through here, so the card's state and the charge list always agree.
    void apply(const Charge& c) {
        MemberState& m = members_[size_t(c.member)];
        m.balance += c.money;
        m.points += c.points;
        m.uses += c.uses;
        charges_.push_back(c);
    }

    // All of the card's points are converted at once. For example, 600 points with pointValue_
    // 0.01 give 600 × 0.01 × 100 = 600 cents.
    void convert(int member, int at) {
        MemberState& m = members_[size_t(member)];
        const qint64 money = std::llround(double(m.points) * pointValue_ * 100.0);
        conversions_.push_back({at, member, m.points, money});
        m.balance += money;
        m.points = 0;
    }

    std::vector<int> saleTimes() {
        Weighted days;
        std::vector<double> promotion(kYearDays, 1.0);
        // Six promotion days weigh 1.8 each; a day drawn twice still counts once.
        for (int i = 0; i < 6; ++i)
            promotion[size_t(rng_.below(kYearDays))] = 1.8;
        for (int d = 0; d < kYearDays; ++d) {
            // dayOfWeek 6 and 7 are Saturday and Sunday.
            const double weekend = calendar_.dayOf(d * kDaySeconds).dayOfWeek() >= 6 ? 1.35 : 1.0;
            // Business grows evenly to thirty percent busier by year's end: day 182 weighs 1 + 0.3
            // × 182 / 365, about 1.15.
            const double growth = 1.0 + 0.3 * d / kYearDays;
            days.add(weekend * growth * promotion[size_t(d)]);
        }
        std::vector<int> perDay(kYearDays, 0);
        // Sales are first spread over the days by weight, then each day's times are drawn and
        // sorted. The list returned is therefore ascending over the year, and several sales can
        // share one second.
        for (int i = 0; i < size_.sales; ++i)
            ++perDay[size_t(days.pick(rng_))];
        std::vector<int> times;
        times.reserve(size_t(std::max(0, size_.sales)));
        for (int d = 0; d < kYearDays; ++d) {
            const size_t from = times.size();
            for (int i = 0; i < perDay[size_t(d)]; ++i)
                times.push_back(d * kDaySeconds + hours_.secondOfDay(rng_));
            std::sort(times.begin() + qsizetype(from), times.end());
        }
        return times;
    }

    // A typed amount due: mostly tens of yuan, now and then a few hundred.
    qint64 amountDue() {
        // Log-normal around 60 yuan, clamped to 5–3000.
        const double v = std::clamp(60.0 * std::exp(0.9 * rng_.normal()), 5.0, 3000.0);
        // Three quarters of amounts are whole yuan and the rest are rounded to half yuan: 37.30
        // gives 3700 or llround(74.6) × 50 = 3750 cents.
        return rng_.chance(0.75) ? std::llround(v) * 100 : std::llround(v * 2) * 50;
    }

    // Draws one to five lines weighted 40/30/15/10/5. Each line takes a goods by popularity and a
    // quantity of one to five, mostly one, so the same goods may appear on two lines.
    void fillCart(std::vector<CartLine>& cart, double rate) {
        static const double kLineCounts[] = {40, 30, 15, 10, 5};
        static const double kQuantities[] = {75, 18, 4, 2, 1};
        const int lines = pickIndex(kLineCounts) + 1;
        cart.clear();
        for (int i = 0; i < lines; ++i) {
            const int g = goodsPopularity_.pick(rng_);
            // finalPrice is rounded to cents: a price of 1290 at rate 0.95 is 1225.5, which
            // llround takes to 1226.
            cart.push_back(
                {g, pickIndex(kQuantities) + 1LL, std::llround(double(goods_[size_t(g)].price) * rate)});
        }
    }

    // Scans the weights in order; the final return catches a u that is left over by rounding.
    template <size_t N> int pickIndex(const double (&weights)[N]) {
        double total = 0;
        for (double w : weights)
            total += w;
        double u = rng_.unit() * total;
        for (size_t i = 0; i < N; ++i) {
            if (u < weights[i])
                return int(i);
            u -= weights[i];
        }
        return int(N) - 1;
    }

    // The year, sale by sale in time order. Recharges and conversions happen at the counter just
    // before a sale that needs them, so cards only ever spend what they hold.
    void simulateYear() {
        // Both insert statements are prepared once and rebound for every row.
        core::Query sale(
            db_, QStringLiteral(
                     "insert into DealJlb (交易ID, 会员卡号, 操作员, 交易时间, 交易日期, 应收金额, 实收金额, "
                     "实收现金, 优惠金额, 扣卡金额, 获得积分, 扣卡次数, 交易类型, 导购员, 备注) values "
                     "(:id, :card, :op, :time, :day, :due, :charged, :cash, :discount, :deducted, "
                     ":points, :uses, :kind, :guide, :remark)"));
        core::Query line(
            db_, QStringLiteral("insert into DealMxb (交易ID, 商品编码, 商品名称, 分类名称, 单位, 操作员, "
                                "导购员, 售价, 优惠价, 数量, 金额) values (:id, :code, :name, "
                                ":category, :unit, :op, :guide, :price, :final, :quantity, :amount)"));
        static const QStringList kRemarks = words(QStringLiteral("会员日活动 节日促销 团购 老顾客优惠"));
        const QString none;
        const std::vector<int> times = saleTimes();
        std::vector<CartLine> cart;
        // Holds the suffixes already used in the second idSecond.
        std::vector<int> idsThisSecond;
        int idSecond = -1;
        // The number of members registered before the current sale; only indexes below it may
        // shop.
        int registered = 0;
        const int memberCount = int(members_.size());

        for (const int t : times) {
            // Members from before the year are all admitted at the first sale. Members of the year
            // join as their registration time passes, each through welcome.
            while (registered < memberCount && members_[size_t(registered)].registered < t)
                welcome(registered++);

            int m = -1;
            // One sale in five has no member. Otherwise up to four popularity draws among
            // registered members look for a card whose last record precedes t, which keeps times
            // on a card strictly increasing. When all four fail, the sale goes without a member.
            if (registered > 0 && !rng_.chance(0.2)) {
                for (int tries = 0; tries < 4 && m < 0; ++tries) {
                    const int c = memberPopularity_.pick(rng_, registered);
                    if (members_[size_t(c)].last < t)
                        m = c;
                }
            }
            MemberState* member = m >= 0 ? &members_[size_t(m)] : nullptr;
            // Non-members pay list price.
            const double rate = member ? memberCategories()[size_t(member->category)].rate : 1.0;

            const double r = rng_.unit();
            // Without a member, half the sales are by cart and half by amount. With one, fifteen
            // percent are by uses, forty by cart and forty-five by amount, all from the same draw
            // r.
            SaleKind kind = r < 0.5 ? SaleKind::ByCart : SaleKind::ByAmount;
            if (member)
                kind = r < 0.15 ? SaleKind::ByUses : r < 0.55 ? SaleKind::ByCart : SaleKind::ByAmount;
            // A cart sale needs goods to fill the cart.
            if (kind == SaleKind::ByCart && goods_.empty())
                kind = SaleKind::ByAmount;

            int at = 0;
            // Conversions happen only on cards with at least 500 points, at six percent of their
            // sales, and only when timeBefore finds room before the sale.
            if (member && member->points >= 500 && rng_.chance(0.06) && timeBefore(*member, t, at))
                convert(m, at);

            qint64 due = 0, charged = 0, deducted = 0, points = 0, uses = 0;
            if (kind == SaleKind::ByUses) {
                // ByUses arises only with a member, so member is set here. One use is taken, or
                // two in fifteen percent of these sales.
                uses = rng_.chance(0.15) ? 2 : 1;
                // A short card buys a package seventy-five percent of the time. If it is still
                // short, the sale becomes a sale by amount.
                if (member->uses < uses && rng_.chance(0.75) && timeBefore(*member, t, at))
                    buyUses(m, at);
                if (member->uses < uses)
                    kind = SaleKind::ByAmount;
            }
            if (kind == SaleKind::ByUses) {
                // Points on such a sale are typed by hand, when at all.
                points = rng_.chance(0.3) ? 5 * uses : 0;
            } else {
                // Clears any uses left from a sale that turned from by uses into by amount.
                uses = 0;
                if (kind == SaleKind::ByCart) {
                    fillCart(cart, rate);
                    for (const CartLine& l : cart) {
                        due += goods_[size_t(l.goods)].price * l.quantity;
                        charged += l.finalPrice * l.quantity;
                    }
                } else {
                    due = amountDue();
                    // Due 10000 cents at rate 0.9 is charged 9000.
                    charged = std::llround(double(due) * rate);
                }
                if (member) {
                    // Half the time, a short card is recharged toward the shortfall first. The
                    // card then pays what it holds and the rest is cash, so a balance never goes
                    // below zero.
                    if (member->balance < charged && rng_.chance(0.5) && timeBefore(*member, t, at))
                        recharge(m, at, charged - member->balance);
                    deducted = std::min(charged, member->balance);
                    // Points follow the whole charged amount, cash part included.
                    points = pointsFor(charged);
                }
            }
            if (member) {
                member->balance -= deducted;
                member->uses -= uses;
                member->points += points;
                // Marking the card at this second keeps it out of any further sale at the same
                // second.
                member->last = t;
            }

            // Ids of one second differ in their five random digits.
            if (t != idSecond) {
                idSecond = t;
                idsThisSecond.clear();
            }
            int suffix;
            // below(99999) gives 0–99998, which fits the five places of the id.
            do
                suffix = rng_.below(99999);
            while (std::find(idsThisSecond.begin(), idsThisSecond.end(), suffix) != idsThisSecond.end());
            idsThisSecond.push_back(suffix);
            const QString id = calendar_.transactionId(t, suffix);
            // Fifty-five percent of sales name a guide. The rest leave it empty, and the sale
            // lines take the same value.
            const QString& guide =
                rng_.chance(0.55) ? guides_[size_t(rng_.below(int(guides_.size())))].name : none;

            // cash is what the card did not cover, and discount is due minus charged. For example,
            // due 100.00, charged 90.00 and deducted 50.00 give cash 40.00 and discount 10.00.
            sale.bind(QStringLiteral(":id"), id)
                .bind(QStringLiteral(":card"), member ? member->card : kNoCard)
                .bind(QStringLiteral(":op"), kOperator)
                .bind(QStringLiteral(":time"), calendar_.dateTimeText(t))
                .bind(QStringLiteral(":day"), calendar_.dateText(t))
                .bind(QStringLiteral(":due"), yuan(due))
                .bind(QStringLiteral(":charged"), yuan(charged))
                .bind(QStringLiteral(":cash"), yuan(charged - deducted))
                .bind(QStringLiteral(":discount"), yuan(due - charged))
                .bind(QStringLiteral(":deducted"), yuan(deducted))
                .bind(QStringLiteral(":points"), points)
                .bind(QStringLiteral(":uses"), uses)
                .bind(QStringLiteral(":kind"), kindText(kind))
                .bind(QStringLiteral(":guide"), guide)
                .bind(QStringLiteral(":remark"), rng_.chance(0.02) ? rng_.of(kRemarks) : none)
                .exec();
            ++report_.sales;

            // Only cart sales have lines.
            if (kind != SaleKind::ByCart)
                continue;
            for (const CartLine& l : cart) {
                Goods& g = goods_[size_t(l.goods)];
                // sold feeds the opening stock in writeGoods.
                g.sold += l.quantity;
                line.bind(QStringLiteral(":id"), id)
                    .bind(QStringLiteral(":code"), g.code)
                    .bind(QStringLiteral(":name"), g.name)
                    .bind(QStringLiteral(":category"), g.category)
                    .bind(QStringLiteral(":unit"), g.unit)
                    .bind(QStringLiteral(":op"), kOperator)
                    .bind(QStringLiteral(":guide"), guide)
                    .bind(QStringLiteral(":price"), yuan(g.price))
                    .bind(QStringLiteral(":final"), yuan(l.finalPrice))
                    .bind(QStringLiteral(":quantity"), double(l.quantity))
                    .bind(QStringLiteral(":amount"), yuan(l.finalPrice * l.quantity))
                    .exec();
                ++report_.saleLines;
            }
        }
    }

    // Many new members put money on the card when they join during the year.
    void welcome(int member) {
        MemberState& m = members_[size_t(member)];
        // Members from before the year are skipped without a draw. Of the year's members,
        // forty-five percent make a first recharge.
        if (m.registered < 0 || !rng_.chance(0.45))
            return;
        // The recharge comes 30 s to 10 min after registration. It can be later than the sale that
        // admitted the member; the last < t check in simulateYear then keeps the card out of that
        // sale.
        m.last = m.registered + rng_.between(30, 600);
        static const int kFirstAmounts[] = {100, 200, 300, 500, 1000};
        // One of five first amounts; recharge may step it up a tier and add promotions.
        recharge(member, m.last, kFirstAmounts[rng_.below(5)] * 100LL);
    }

    void writeCategories() {
        core::Query member(db_,
                           QStringLiteral("insert into MemberFlb (分类名称, 折扣率) values (:name, :rate)"));
        // Only discounted categories are inserted; 普通会员, with rate 1.0, is already in the file.
        for (const MemberCategory& c : memberCategories())
            if (c.rate < 1.0)
                member.bind(QStringLiteral(":name"), c.name).bind(QStringLiteral(":rate"), c.rate).exec();
        core::Query goods(db_, QStringLiteral("insert into SpFlb (分类名称) values (:name)"));
        for (const GoodsKind& k : goodsKinds())
            goods.bind(QStringLiteral(":name"), k.category).exec();
    }

    void writeGuides() {
        core::Query q(
            db_, QStringLiteral("insert into Dgyb (编号, 姓名, 性别, 电话, 提成率, 工资, 其它, 备注) values "
                                "(:number, :name, :sex, :phone, :rate, :wage, :other, '')"));
        int number = 0;
        // Each guide gets a commission rate of 1 to 5 percent, a wage of 2500–4500 and an other
        // amount of 0–500, all in whole hundreds.
        for (const Guide& g : guides_) {
            // Guide numbers are five digits with leading zeros, so the first is 00001.
            q.bind(QStringLiteral(":number"), QStringLiteral("%1").arg(++number, 5, 10, QLatin1Char('0')))
                .bind(QStringLiteral(":name"), g.name)
                .bind(QStringLiteral(":sex"), g.male ? QStringLiteral("男") : QStringLiteral("女"))
                .bind(QStringLiteral(":phone"), mobile())
                .bind(QStringLiteral(":rate"), rng_.between(1, 5) / 100.0)
                .bind(QStringLiteral(":wage"), double(rng_.between(25, 45) * 100))
                .bind(QStringLiteral(":other"), double(rng_.between(0, 5) * 100))
                .exec();
        }
        report_.guides = qint64(guides_.size());
    }

    // Stock that outlasted the year: what was sold plus what is left on the shelf.
    void writeGoods() {
        core::Query q(
            db_,
            QStringLiteral("insert into Spb (编码, 名称, 拼音, 分类名称, 单位, 条码, 进价, 售价, 库存, 备注) "
                           "values (:code, :name, :pinyin, :category, :unit, :barcode, :cost, :price, "
                           ":stock, '')"));
        for (const Goods& g : goods_) {
            // Three percent of goods are sold out; the rest keep 5 to 300 on the shelf.
            const qint64 left = rng_.chance(0.03) ? 0 : rng_.between(5, 300);
            // The report's opening stock is the amount sold plus what is left, while the file
            // stores only what is left.
            report_.openingStock.insert(g.code, g.sold + left);
            q.bind(QStringLiteral(":code"), g.code)
                .bind(QStringLiteral(":name"), g.name)
                .bind(QStringLiteral(":pinyin"), core::PyHeadOf(g.name))
                .bind(QStringLiteral(":category"), g.category)
                .bind(QStringLiteral(":unit"), g.unit)
                .bind(QStringLiteral(":barcode"), g.barcode)
                .bind(QStringLiteral(":cost"), yuan(g.cost))
                .bind(QStringLiteral(":price"), yuan(g.price))
                .bind(QStringLiteral(":stock"), double(left))
                .exec();
        }
        report_.goods = qint64(goods_.size());
    }

    // A three-digit prefix and eight digits, eleven in all.
    QString mobile() {
        static const QStringList kPrefixes = words(
            QStringLiteral("130 131 132 133 135 136 137 138 139 150 151 152 153 155 156 157 158 159 166 "
                           "176 177 180 181 182 183 185 186 187 188 189 198 199"));
        QString number = rng_.of(kPrefixes);
        return number + rng_.digits(8);
    }

    // A resident identity number: region, birth date, sequence (odd for men), check character.
    QString identityNumber(const QDate& born, bool male) {
        // Six region digits, eight for the birth date and two random ones: sixteen of the
        // seventeen digits before the check character.
        QString n = city_.idRegion + born.toString(QStringLiteral("yyyyMMdd")) + rng_.digits(2);
        // The seventeenth digit is odd for men and even for women: twice a draw of 0–4, plus one
        // for men.
        n += QChar(u'0' + 2 * rng_.below(5) + (male ? 1 : 0));
        static const int kWeights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
        int sum = 0;
        for (int i = 0; i < 17; ++i)
            sum += (n.at(i).unicode() - '0') * kWeights[i];
        // The weighted digit sum modulo 11 indexes the check table; a remainder of 2 gives X.
        return n + QLatin1Char("10X98765432"[sum % 11]);
    }

    void writeMembers() {
        core::Query q(
            db_,
            QStringLiteral(
                "insert into Member (会员卡号, 会员状态, 姓名, 拼音, 性别, 分类名称, 余额, 次数, 积分, 电话, "
                "手机, Email, 证件类型, 证件号, QQ, 出生年, 生日, 地址, 公司, 备注, 登记日期, 有效期) "
                "values (:card, :state, :name, :pinyin, :sex, :category, :balance, :uses, :points, "
                ":phone, :mobile, :email, :idType, :idNumber, :qq, :birthYear, :birthday, "
                ":address, :company, :remark, :registered, :expiry)"));
        static const QStringList kOtherDocuments =
            words(QStringLiteral("工作证 户口本 驾驶证 军官证 护照 其它"));
        static const QStringList kMailHosts =
            words(QStringLiteral("@163.com @126.com @sina.com @foxmail.com"));
        static const QStringList kFirms =
            words(QStringLiteral("华兴 恒达 新星 宏远 金桥 东方 瑞丰 天成 博雅 蓝海"));
        static const QStringList kTrades =
            words(QStringLiteral("科技 贸易 服饰 餐饮 建材 物流 文化传媒 电子 医药 教育咨询"));
        static const QStringList kRemarks =
            words(QStringLiteral("老顾客 喜欢新品 周末常来 需要发票 朋友介绍"));
        static const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
        const QString none;
        for (const MemberState& m : members_) {
            // Forty-five percent of members are men.
            const bool male = rng_.chance(0.45);
            const QString name = names_.make(rng_, male);
            // Ages run from 18 to 70 by year. The day is uniform within a uniformly drawn month.
            const int birthYear = lastDay_.year() - rng_.between(18, 70);
            const QDate month(birthYear, rng_.between(1, 12), 1);
            const QDate birthDate = month.addDays(rng_.below(month.daysInMonth()));
            const double r = rng_.unit();
            // One draw decides both, so a known year implies a known birthday: 65 percent know
            // both, 15 percent only the birthday and 20 percent neither.
            const bool knowsYear = r < 0.65;
            const bool knowsBirthday = r < 0.8;

            QString qq;
            if (rng_.chance(0.25)) {
                const int length = rng_.between(6, 10);
                // Six to ten digits with a first digit of 1–9, so there is no leading zero.
                qq = rng_.digits(length, char('1' + rng_.below(9)));
            }
            QString email;
            if (rng_.chance(0.1)) {
                // With a QQ number, the email is that number at qq.com. Otherwise it is 4–8
                // letters, 0–4 digits and one of the hosts.
                if (!qq.isEmpty()) {
                    email = qq + QStringLiteral("@qq.com");
                } else {
                    for (int i = rng_.between(4, 8); i > 0; --i)
                        email += rng_.charOf(kLetters);
                    email += rng_.digits(rng_.between(0, 4));
                    email += rng_.of(kMailHosts);
                }
            }
            const bool residentCard = rng_.chance(0.92);
            const QString idType = residentCard ? QStringLiteral("身份证") : rng_.of(kOtherDocuments);
            QString idNumber;
            // Fifty-five percent give a number: a resident number with its check character for
            // 身份证, otherwise 8–10 digits starting with 1.
            if (rng_.chance(0.55))
                idNumber =
                    residentCard ? identityNumber(birthDate, male) : rng_.digits(rng_.between(8, 10), '1');
            QString address;
            if (rng_.chance(0.45)) {
                address = city_.name + QStringLiteral("市") + rng_.of(city_.districts);
                address += rng_.of(city_.roads);
                address += QString::number(rng_.between(1, 400)) + QStringLiteral("号");
                if (rng_.chance(0.6))
                    address += QStringLiteral("%1幢%2单元%3室")
                                   .arg(rng_.between(1, 30))
                                   .arg(rng_.between(1, 6))
                                   .arg(rng_.between(1, 30) * 100 + rng_.between(1, 4));
            }
            QString company;
            if (rng_.chance(0.2)) {
                company = city_.name + rng_.of(kFirms);
                company += rng_.of(kTrades) + QStringLiteral("有限公司");
            }
            // Twelve percent have a landline: the area code, a dash and eight digits beginning
            // with 2–8.
            const QString phone = rng_.chance(0.12) ? city_.areaCode + QLatin1Char('-') +
                                                          rng_.digits(8, char('2' + rng_.below(7)))
                                                    : none;

            // The state is L for a lost card and Y for any other. Balance, uses and points are the
            // values the replay left, and the expiry is the registration day plus kValidityDays.
            q.bind(QStringLiteral(":card"), m.card)
                .bind(QStringLiteral(":state"), m.lost ? QStringLiteral("L") : QStringLiteral("Y"))
                .bind(QStringLiteral(":name"), name)
                .bind(QStringLiteral(":pinyin"), core::PyHeadOf(name))
                .bind(QStringLiteral(":sex"), male ? QStringLiteral("男") : QStringLiteral("女"))
                .bind(QStringLiteral(":category"), memberCategories()[size_t(m.category)].name)
                .bind(QStringLiteral(":balance"), yuan(m.balance))
                .bind(QStringLiteral(":uses"), double(m.uses))
                .bind(QStringLiteral(":points"), double(m.points))
                .bind(QStringLiteral(":phone"), phone)
                .bind(QStringLiteral(":mobile"), rng_.chance(0.92) ? mobile() : none)
                .bind(QStringLiteral(":email"), email)
                .bind(QStringLiteral(":idType"), idType)
                .bind(QStringLiteral(":idNumber"), idNumber)
                .bind(QStringLiteral(":qq"), qq)
                .bind(QStringLiteral(":birthYear"), knowsYear ? QString::number(birthDate.year()) : none)
                .bind(QStringLiteral(":birthday"),
                      knowsBirthday ? birthDate.toString(QStringLiteral("MMdd")) : none)
                .bind(QStringLiteral(":address"), address)
                .bind(QStringLiteral(":company"), company)
                .bind(QStringLiteral(":remark"), rng_.chance(0.03) ? rng_.of(kRemarks) : none)
                .bind(QStringLiteral(":registered"), calendar_.dateTimeText(m.registered))
                .bind(QStringLiteral(":expiry"), calendar_.dayOf(m.registered).addDays(kValidityDays))
                .exec();
        }
        report_.members = qint64(members_.size());
    }

    // In time order, so that the row numbers follow the clock as they would in the shop.
    void writeCharges() {
        // Charges are pushed in sale order, but a welcome recharge can lie after charges pushed
        // later, so they are sorted. stable_sort keeps charges of the same second in the order
        // they were made.
        std::stable_sort(charges_.begin(), charges_.end(),
                         [](const Charge& a, const Charge& b) { return a.time < b.time; });
        core::Query q(
            db_, QStringLiteral("insert into ChargeJlb (会员卡号, 充值时间, 充值金额, 积分, 次数, 实收金额, "
                                "操作员) values (:card, :time, :money, :points, :uses, :received, :op)"));
        for (const Charge& c : charges_) {
            q.bind(QStringLiteral(":card"), members_[size_t(c.member)].card)
                .bind(QStringLiteral(":time"), calendar_.dateTimeText(c.time))
                .bind(QStringLiteral(":money"), yuan(c.money))
                .bind(QStringLiteral(":points"), double(c.points))
                .bind(QStringLiteral(":uses"), double(c.uses))
                .bind(QStringLiteral(":received"), yuan(c.received))
                .bind(QStringLiteral(":op"), kOperator)
                .exec();
        }
        report_.recharges = qint64(charges_.size());
    }

    void writeConversions() {
        // Conversions are ordered the same way; ties keep the order they were made in.
        std::stable_sort(conversions_.begin(), conversions_.end(),
                         [](const Conversion& a, const Conversion& b) { return a.time < b.time; });
        core::Query q(db_,
                      QStringLiteral("insert into BonusDhb (会员卡号, 兑换时间, 积分, 金额, 操作员) values "
                                     "(:card, :time, :points, :money, :op)"));
        for (const Conversion& c : conversions_) {
            q.bind(QStringLiteral(":card"), members_[size_t(c.member)].card)
                .bind(QStringLiteral(":time"), calendar_.dateTimeText(c.time))
                .bind(QStringLiteral(":points"), double(c.points))
                .bind(QStringLiteral(":money"), yuan(c.money))
                .bind(QStringLiteral(":op"), kOperator)
                .exec();
        }
        report_.conversions = qint64(conversions_.size());
    }

    struct Guide {
        QString name;
        bool male;
    };

    core::Database& db_;
    ShopSize size_;
    Rng rng_;
    // Shared by all the date and id formatting.
    Calendar calendar_;
    QDate lastDay_;
    const City& city_;
    NameMaker names_;
    Hours hours_;
    // pointsFor gives no points while this is not above Money().
    core::Money moneyPerPoint_;
    double pointValue_ = 0;
    std::vector<Goods> goods_;
    // Index-aligned with goods_.
    Weighted goodsPopularity_;
    std::vector<Guide> guides_;
    std::vector<MemberState> members_;
    // Index-aligned with members_, in registration order, so pick(rng, registered) draws among
    // admitted members only.
    Weighted memberPopularity_;
    std::vector<Charge> charges_;
    std::vector<Conversion> conversions_;
    ShopReport report_;
};

} // namespace

ShopReport generateShop(core::Database& db, const ShopSize& size, quint32 seed, const QDate& lastDay) {
    // All inserts of the generator run in this one transaction; the commit is reached only when
    // run returns.
    core::Transaction t(db);
    ShopReport report = Generator(db, size, seed, lastDay).run();
    t.commit();
    return report;
}

} // namespace gen

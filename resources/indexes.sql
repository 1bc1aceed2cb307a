-- Indexes added after the first schema version. Every statement may run again: a database
-- of version 1 gets them when it is first opened by this version of the program.

-- Two operators of one name could not be told apart at login.
CREATE UNIQUE INDEX IF NOT EXISTS manager_用户名 ON manager(用户名);

-- Member searches: prefix (like 'x%') and equality on each column the member page searches.
-- The columns compare without letter case, and so do these indexes.
CREATE INDEX IF NOT EXISTS Member_拼音 ON Member(拼音);
CREATE INDEX IF NOT EXISTS Member_姓名 ON Member(姓名);
CREATE INDEX IF NOT EXISTS Member_分类名称 ON Member(分类名称);
CREATE INDEX IF NOT EXISTS Member_性别 ON Member(性别);
CREATE INDEX IF NOT EXISTS Member_电话 ON Member(电话);
CREATE INDEX IF NOT EXISTS Member_手机 ON Member(手机);
CREATE INDEX IF NOT EXISTS Member_QQ ON Member(QQ);

-- The member picker reads these three columns of every member when it opens: from this index
-- that is a third of the reading of the whole table.
CREATE INDEX IF NOT EXISTS Member_picker ON Member(会员卡号, 拼音, 姓名);

-- Goods searches: prefix (like 'x%') on each column the goods page searches (编码 has its own
-- index as a unique column). The columns compare without letter case, and so do these indexes.
CREATE INDEX IF NOT EXISTS Spb_拼音 ON Spb(拼音);
CREATE INDEX IF NOT EXISTS Spb_名称 ON Spb(名称);
CREATE INDEX IF NOT EXISTS Spb_分类名称 ON Spb(分类名称);
CREATE INDEX IF NOT EXISTS Spb_条码 ON Spb(条码);

-- A new or renamed goods category is checked against the names already there. Not unique: a
-- shop whose file already holds a name twice must still get every other index.
CREATE INDEX IF NOT EXISTS SpFlb_分类名称 ON SpFlb(分类名称);

-- Record pages (sales, recharges): the totals under a search sum the money, points and uses of
-- every record found. With these columns beside the card number the sums are read from the
-- index alone, instead of from each record's row scattered over the whole table (a search that
-- finds 70,000 of a million sales: 0.08 s instead of 1.3 s).
CREATE INDEX IF NOT EXISTS DealJlb_会员卡号_sums ON DealJlb(会员卡号, 应收金额, 实收金额, 实收现金, 优惠金额, 扣卡金额, 获得积分, 扣卡次数);
CREATE INDEX IF NOT EXISTS ChargeJlb_会员卡号_sums ON ChargeJlb(会员卡号, 充值金额, 积分, 次数, 实收金额);
-- A search by initials or name finds the members first and then their records by card number:
-- with the card number in these indexes the members' rows are not read (a name search's first
-- screen in about half the time).
CREATE INDEX IF NOT EXISTS Member_拼音_会员卡号 ON Member(拼音, 会员卡号);
CREATE INDEX IF NOT EXISTS Member_姓名_会员卡号 ON Member(姓名, 会员卡号);

-- Statistics. The sums of a period are read from these indexes alone (each holds the columns
-- its statistic adds up), not from the sales rows: by day and by guide from the first; one
-- guide's sales and sums from the second and one operator's daily sums from the third, in day
-- order and without touching the other guides' or operators' sales. The operators named on sales
-- are found by one step into the third index per name.
CREATE INDEX IF NOT EXISTS DealJlb_交易日期_金额 ON DealJlb(交易日期, 导购员, 应收金额, 实收金额, 实收现金, 扣卡金额, 扣卡次数);
CREATE INDEX IF NOT EXISTS DealJlb_导购员 ON DealJlb(导购员, 交易日期, 实收金额, 扣卡次数);
CREATE INDEX IF NOT EXISTS DealJlb_操作员 ON DealJlb(操作员, 交易日期, 应收金额, 实收现金, 扣卡金额, 扣卡次数);

-- Reminders: today's open events are looked up after every login and when the main window comes
-- back to the front; the event window lists by date or by state.
CREATE INDEX IF NOT EXISTS EventTxb_Alert_date ON EventTxb(Alert_date, Alert_State);
CREATE INDEX IF NOT EXISTS EventTxb_Alert_State ON EventTxb(Alert_State);

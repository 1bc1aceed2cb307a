-- Version 8: the operation log, the shifts and the goods' reorder levels. Run after schema7.sql,
-- on a new database as on one of an older version, so both end with the same definitions. Each
-- added column stands on a line of its own, as in a CREATE TABLE, so that a server engine
-- translates it as it does the tables.

-- The operation log: one row per change, written in the transaction of the change, never
-- changed nor removed by the program. 类别 is a short code ('sale', 'member.edit' ...), 说明 its
-- Chinese text, 对象 the key of the row touched, 变更前 and 变更后 the fields that changed
-- (one "name=value" per line).
CREATE TABLE AuditJlb (
    ID INTEGER PRIMARY KEY,
    记录时间 TEXT NOT NULL DEFAULT '',
    操作员编号 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    操作员 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    类别 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    说明 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    对象 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    变更前 TEXT NOT NULL DEFAULT '',
    变更后 TEXT NOT NULL DEFAULT ''
);
-- The viewer lists newest first within a date range, all or of one operator or one kind.
CREATE INDEX AuditJlb_记录时间 ON AuditJlb(记录时间, ID);
CREATE INDEX AuditJlb_操作员编号 ON AuditJlb(操作员编号, 记录时间, ID);
CREATE INDEX AuditJlb_类别 ON AuditJlb(类别, 记录时间, ID);
-- A member's statement finds the card replacements that led to its card.
CREATE INDEX AuditJlb_对象 ON AuditJlb(对象, 类别, 记录时间);

-- Record pages: the records of a period, newest first, and their sums. A period's records are
-- walked backwards from its last day by the time index (the row key beside the time, so that
-- records of one second keep their order), and their sums read from it alone; a member's
-- records of the period are found by card number and time, their sums read from that index.
DROP INDEX DealJlb_会员卡号_sums;
CREATE INDEX DealJlb_会员卡号_sums ON DealJlb(会员卡号, 交易时间, 应收金额, 实收金额, 实收现金, 优惠金额, 扣卡金额, 获得积分, 扣卡次数, 作废);
CREATE INDEX DealJlb_交易时间 ON DealJlb(交易时间, ID, 会员卡号, 应收金额, 实收金额, 实收现金, 优惠金额, 扣卡金额, 获得积分, 扣卡次数, 作废);
DROP INDEX ChargeJlb_会员卡号_sums;
CREATE INDEX ChargeJlb_会员卡号_sums ON ChargeJlb(会员卡号, 充值时间, 充值金额, 积分, 次数, 实收金额, 作废);
CREATE INDEX ChargeJlb_充值时间 ON ChargeJlb(充值时间, ID, 会员卡号, 充值金额, 积分, 次数, 实收金额, 作废);
CREATE INDEX BonusDhb_会员卡号_sums ON BonusDhb(会员卡号, 兑换时间, 积分, 金额, 作废);
CREATE INDEX BonusDhb_兑换时间 ON BonusDhb(兑换时间, ID, 会员卡号, 积分, 金额, 作废);

-- A goods item's reorder level: the stock at or below which it is listed as running low after
-- the login and in the stock statistics; 0 for none.
ALTER TABLE Spb ADD COLUMN
    库存下限 REAL NOT NULL DEFAULT 0;
-- The goods running low are few among many: found by the level (above 0), their stock compared
-- in the index.
CREATE INDEX Spb_库存下限 ON Spb(库存下限, 库存);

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

-- The shifts: one row per closed shift of an operator (操作员), covering the records that
-- operator stamped from 开始时间 (inclusive; '' for the first shift, since the beginning) to
-- 结束时间 (exclusive), where the next shift of that operator starts. 结算人 is who closed it
-- (the operator, or an administrator). The counts and sums are those of the records of the
-- shift as they stood at the close; 备用金 the opening float typed, 应有现金 what the drawer
-- should hold, 实点现金 what was counted and 差额 counted less expected.
CREATE TABLE ShiftJlb (
    ID INTEGER PRIMARY KEY,
    操作员 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    开始时间 TEXT NOT NULL DEFAULT '',
    结束时间 TEXT NOT NULL DEFAULT '',
    结算人 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    手工笔数 INTEGER NOT NULL DEFAULT 0,
    商品笔数 INTEGER NOT NULL DEFAULT 0,
    次数笔数 INTEGER NOT NULL DEFAULT 0,
    消费金额 REAL NOT NULL DEFAULT 0,
    扣卡金额 REAL NOT NULL DEFAULT 0,
    现金收入 REAL NOT NULL DEFAULT 0,
    扣卡次数 REAL NOT NULL DEFAULT 0,
    充值笔数 INTEGER NOT NULL DEFAULT 0,
    充值现金 REAL NOT NULL DEFAULT 0,
    退款笔数 INTEGER NOT NULL DEFAULT 0,
    退款现金 REAL NOT NULL DEFAULT 0,
    兑换笔数 INTEGER NOT NULL DEFAULT 0,
    兑换积分 REAL NOT NULL DEFAULT 0,
    兑换金额 REAL NOT NULL DEFAULT 0,
    撤销笔数 INTEGER NOT NULL DEFAULT 0,
    退还现金 REAL NOT NULL DEFAULT 0,
    备用金 REAL NOT NULL DEFAULT 0,
    应有现金 REAL NOT NULL DEFAULT 0,
    实点现金 REAL NOT NULL DEFAULT 0,
    差额 REAL NOT NULL DEFAULT 0
);
-- A shift of an operator starts once: of two tills closing the same shift, the second cannot
-- write it. The list reads newest first, all or of one operator.
CREATE UNIQUE INDEX ShiftJlb_操作员_开始时间 ON ShiftJlb(操作员, 开始时间);
CREATE INDEX ShiftJlb_结束时间 ON ShiftJlb(结束时间, ID);
CREATE INDEX ShiftJlb_操作员_结束时间 ON ShiftJlb(操作员, 结束时间, ID);
-- A shift's figures are summed over one operator's records of a time range, from these alone.
CREATE INDEX DealJlb_操作员_交易时间 ON DealJlb(操作员, 交易时间, 交易类型, 实收金额, 扣卡金额, 扣卡次数);
CREATE INDEX ChargeJlb_操作员_充值时间 ON ChargeJlb(操作员, 充值时间, 实收金额);
CREATE INDEX BonusDhb_操作员_兑换时间 ON BonusDhb(操作员, 兑换时间, 积分, 金额);
CREATE INDEX VoidJlb_操作员_撤销时间 ON VoidJlb(操作员, 撤销时间, 退回现金);

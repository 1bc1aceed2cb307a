-- Version 7: voids, and the rights of the functions added with them. Run after schema.sql and
-- indexes.sql, on a new database as on one of an older version, so both end with the same
-- definitions. Each added column stands on a line of its own, as in a CREATE TABLE, so that a
-- server engine translates it as it does the tables.

ALTER TABLE manager ADD COLUMN
    qx62 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE manager ADD COLUMN
    qx63 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE manager ADD COLUMN
    qx64 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE manager ADD COLUMN
    qx65 INTEGER NOT NULL DEFAULT 0;

-- In a shop's database brought up to this version, the initial administrator holds them as in
-- a new one; every other operator gets them from an administrator.
UPDATE manager SET qx62=1, qx63=1, qx64=1, qx65=1 WHERE 编号='001';

-- 1: the record was voided; it stays, and the sums leave it out.
ALTER TABLE DealJlb ADD COLUMN
    作废 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE ChargeJlb ADD COLUMN
    作废 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE BonusDhb ADD COLUMN
    作废 INTEGER NOT NULL DEFAULT 0;

-- One row per void: the record voided (记录类型 'DealJlb', 'ChargeJlb' or 'BonusDhb' and its
-- ID), who voided it when and why, and what went back: the change to the card's balance, uses
-- and points, and the cash handed back.
CREATE TABLE VoidJlb (
    ID INTEGER PRIMARY KEY,
    记录类型 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    记录ID INTEGER NOT NULL DEFAULT 0,
    交易ID TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    会员卡号 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    撤销时间 TEXT,
    撤销日期 TEXT,
    操作员 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    原因 TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    余额变动 REAL NOT NULL DEFAULT 0,
    次数变动 REAL NOT NULL DEFAULT 0,
    积分变动 REAL NOT NULL DEFAULT 0,
    退回现金 REAL NOT NULL DEFAULT 0
);
-- A record is voided once: the second void of it cannot be written.
CREATE UNIQUE INDEX VoidJlb_记录 ON VoidJlb(记录ID, 记录类型);
CREATE INDEX VoidJlb_撤销日期 ON VoidJlb(撤销日期);
CREATE INDEX VoidJlb_会员卡号 ON VoidJlb(会员卡号);

-- The sums leave voided records out, and are still read from these indexes alone: each gets
-- the mark as its last column.
DROP INDEX DealJlb_会员卡号_sums;
CREATE INDEX DealJlb_会员卡号_sums ON DealJlb(会员卡号, 应收金额, 实收金额, 实收现金, 优惠金额, 扣卡金额, 获得积分, 扣卡次数, 作废);
DROP INDEX ChargeJlb_会员卡号_sums;
CREATE INDEX ChargeJlb_会员卡号_sums ON ChargeJlb(会员卡号, 充值金额, 积分, 次数, 实收金额, 作废);
DROP INDEX DealJlb_交易日期_金额;
CREATE INDEX DealJlb_交易日期_金额 ON DealJlb(交易日期, 导购员, 应收金额, 实收金额, 实收现金, 扣卡金额, 扣卡次数, 作废);
DROP INDEX DealJlb_导购员;
CREATE INDEX DealJlb_导购员 ON DealJlb(导购员, 交易日期, 实收金额, 扣卡次数, 作废);
DROP INDEX DealJlb_操作员;
CREATE INDEX DealJlb_操作员 ON DealJlb(操作员, 交易日期, 应收金额, 实收现金, 扣卡金额, 扣卡次数, 作废);

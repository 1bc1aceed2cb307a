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

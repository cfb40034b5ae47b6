alter table corrects
add investig blob sub_type text,
add handled smallint,
add reglist int references a_lists(id) on delete cascade,
alter investig position 4,
alter handled position 10;

commit;

update corrects
set
  investig=measures,
  measures=null;

create table PrintForms (
  BlockId int not null primary key,
  fr3 blob
);

create table payoff_arch (
  mat_cons_id int not null references mat_cons(id) on delete cascade,
  payoff_count double precision,
  date_ timestamp,
  fio varchar(40),
  goal blob sub_type text
);

alter table works
alter name type varchar(80);

delete from rdb$dependencies
where rdb$dependent_name='RDB$318';

UPDATE RDB$RELATION_FIELDS 
SET RDB$NULL_FLAG=null
WHERE
  RDB$FIELD_NAME='C_DATE' and
  RDB$RELATION_NAME='STUDIES';

alter table studies
add fin smallint default 0 not null;

alter table EMPLOYS
drop NEXT_STUDY,
add NEXT_STUDY computed by ((select min(c_date) from studies where emp_id=EMPLOYS.id and fin!=1))

alter table man_an
add date_ timestamp,
add period_from timestamp,
add period_to timestamp,
alter note position 5;

alter table m_lists
add report_prsnt timestamp,
alter report_prsnt position 3;

alter table a_lists
add fin_date timestamp,
add CorrNeeded int references corrects(id) on delete set null;

alter table mat_cons
add producer varchar(80),
add category varchar(50),
add prod_date timestamp;

alter table rooms
add SQUARE INTEGER,
add CNTRL_MEAS BLOB SUB_TYPE TEXT,
alter note position 4;

update CORRECTS 
set INVESTIG='Принятые меры: ' || INVESTIG
where not (INVESTIG is null);

update CLAIMS
set INVEST_RES='Принятые меры: ' || MEASURES
where not (MEASURES is null);


#!/usr/bin/python3
# Writes the Excel 97-2003 import templates into resources/模板文件: one sheet named like its
# file, the column titles in the first row, as the import wizards map them. Needs python3-xlwt
# (Debian's python, /usr/bin/python3). The titles are the captions of the import catalogue
# (src/core/db/schema/tables.cpp, table jxc_import); a test checks that every title still maps.
import os
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'resources', '模板文件')

TEMPLATES = {
    '商品信息模板': ['商品编号', '商品名称', '商品条码', '单位', '产品规格', '批准文号', '通用名', '药剂类型',
               '预设进价', '预设售价', '一级价格', '二级价格', '三级价格', '四级价格', '五级价格', '零售价',
               '最低库存', '生产厂商', '备注', '药品产地', '药品类型', '注册证号', 'GMP证号', '生产许可证',
               '注册商标', '有效期(月)'],
    '供货商模板': ['供货商名称', '联系人', '联系电话', '所属地区', '联系地址', '备注', '法人', '企业网址', '注册资金',
              '企业人数', '质管部人数', '开户行', '银行账号', '营业执照', '税务登记号', '组织代码证', '许可证号',
              'GSP证号', 'GMP证号', '委托书号', '质量保证协议号', '质量认证情况', '法人身份证', '联系人身份证'],
    '客户模板': ['客户名称', '联系人', '联系电话', '客户类型', '所属地区', '联系地址', '备注'],
    # The stocktake import reads columns by position: the count, then the goods code.
    '库存盘点模板': ['盘点数量', '商品编号', '商品名称', '单位', '规格型号'],
    # The transfer import reads columns by position: code, name, unit, model (规格型号), a spare
    # column, the quantity.
    '库存调拨单模板': ['商品编号', '商品名称', '单位', '规格型号', '备注', '调拨数量'],
    # The sale import reads columns by position: code, name, unit, model, a spare column, the
    # unit price, the discount (read, not used) and the quantity.
    '商品销售单模板': ['商品编号', '商品名称', '单位', '规格型号', '备注', '单价', '折扣', '数量'],
    '会员信息模板': ['会员卡号', '会员姓名', '会员密码', '性别', '出生日期', '会员积分', '卡内金额', '累计消费',
               '加入日期', '单位职业', '移动电话', '固定电话', '电子邮件', '证件类型', '证件号码', '联系地址'],
}

# Titles in red must be filled in.
REQUIRED = {
    '库存盘点模板': {'盘点数量', '商品编号'},
    '库存调拨单模板': {'商品编号', '商品名称', '调拨数量'},
    '商品销售单模板': {'商品编号', '商品名称', '单价', '数量'},
    '会员信息模板': {'会员卡号', '会员姓名'},
}


def main():
    os.makedirs(OUT, exist_ok=True)
    bold = xlwt.easyxf('font: bold on; align: horiz center')
    red = xlwt.easyxf('font: bold on, colour red; align: horiz center')
    for name, titles in TEMPLATES.items():
        book = xlwt.Workbook(encoding='utf-8')
        sheet = book.add_sheet(name)
        for col, title in enumerate(titles):
            sheet.write(0, col, title, red if title in REQUIRED.get(name, ()) else bold)
            sheet.col(col).width = 256 * max(10, 2 * len(title) + 2)
        book.save(os.path.join(OUT, name + '.xls'))


if __name__ == '__main__':
    main()
